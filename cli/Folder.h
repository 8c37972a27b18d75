#pragma once
// A folder that -r walked, kept open so that the files found in it are
// opened from it rather than by a path: a folder of the tree swapped for a
// link to another folder while the batch runs leads nowhere else, and a file
// in it is refused with the reason.

#include "Result.h"
#include "files/File.h"

#include <sys/types.h>

#include <memory>
#include <string>

namespace velmora::cli {

class Folder {
public:
    // The folder as walked, and a descriptor of it for the walk to read it by.
    struct Opened {
        std::shared_ptr<const Folder> Node;
        std::shared_ptr<const Descriptor> Fd;
    };

    // The folder an argument names; a link there is followed, as given.
    static Result<Opened> OpenTop(const std::string& path, bool hold);
    // A folder found in `parent`, never through a link.
    static Result<Opened> OpenIn(const Opened& parent, const std::string& name, const std::string& path, bool hold);

    const std::string& Path() const { return path_; }

    // A descriptor of the folder, once every folder from the argument down
    // is found to be still where the walk found it. `hold`: the descriptor
    // is kept for the files in it; otherwise it is opened again each time.
    Result<std::shared_ptr<const Descriptor>> Reach() const;

    Folder(std::shared_ptr<const Folder> parent, std::string name, std::string path, dev_t device, ino_t inode,
           std::shared_ptr<const Descriptor> held)
        : parent_(std::move(parent)), name_(std::move(name)), path_(std::move(path)), device_(device), inode_(inode),
          held_(std::move(held))
    {
    }

private:
    Failure Moved(bool toLink) const;

    std::shared_ptr<const Folder> parent_; // none for the folder an argument names
    std::string name_;                     // in the parent
    std::string path_;                     // as shown
    dev_t device_;
    ino_t inode_;
    std::shared_ptr<const Descriptor> held_;
};

} // namespace velmora::cli

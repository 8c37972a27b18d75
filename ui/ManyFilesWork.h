#pragma once
// The many-files window's work off the window's thread: the walk and the
// reading of each file, Apply and Undo. Each runs on a thread of its own and
// hands what it finds to the window's thread, in order, through `post`;
// the window stays answerable throughout. Destroying one asks it to stop and
// waits for the file in hand: a file is never left half done.

#include "Result.h"
#include "flows/Patch.h"
#include "journal/Journal.h"
#include "players/Players.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Runs a call on the window's thread, once what runs there now has returned;
// a window gone by then drops it.
using Poster = std::function<void(std::function<void()>)>;

// A file to list: its path made absolute, so that the journal names it
// wherever it is undone from, and the name it is shown by: as given, or for
// a file of a walked folder, from that folder's name down. A file of a
// walked folder is reached from that folder (Top, ending in '/') through no
// link; one given is opened as given.
struct ListedFile {
    std::string Path, Shown;
    std::string Top = {};
    // A package's row: its playlists, the first the row's Path, and every
    // file they name (playlists and init segments), none a row of its own.
    std::vector<std::string> Package = {}, Members = {};
    std::size_t Playlists = 0, Inits = 0; // as counted when listed
};

// Where a listed file is opened.
velmora::Result<velmora::FilePlace> PlaceOf(const std::string& path, const std::string& top);

// The files the arguments name, in order: a file as given, a folder walked
// for the files whose names end in a container's extension or a
// playlist's, sorted; the playlists of a package are one row. Links inside
// a folder are not followed.
std::vector<ListedFile> FilesOf(const std::vector<std::string>& arguments);

// Playlists that name a file in common as one row, before the others; the
// init segments and playlists they name are no rows of their own.
std::vector<ListedFile> WithPackages(std::vector<ListedFile> files);

// A package's row as read: the codes and stream of its first video init
// segment, the whole package checked as a change would check it.
velmora::Result<velmora::HeaderCodes> ReadPackage(const ListedFile& file);

// A package's plan for a player, as Apply carries it out: the player's plan
// for its first video init segment (`first`) where that skips or refuses;
// else a dry run of the whole package, each init segment by the player's
// plan, as velmora-cli's set --dry-run makes it, which also finds the
// playlists' lines that would get what Apple's players read.
velmora::PlayerPlan PlanPackage(const std::vector<std::string>& package, const velmora::Player& player,
                                const velmora::HeaderCodes& first);

class BackgroundWork {
public:
    BackgroundWork() = default;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork() { Finish(); }

    // Runs `work` on its thread; `stop` tells it to begin nothing more.
    void Start(std::function<void(const std::atomic<bool>& stop)> work);
    void AskToStop() { stop_ = true; }
    bool Running() const { return running_; }
    // Asks the work to stop and waits for it.
    void Finish();

private:
    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> running_ = false;
};

// Reads the arguments' files: first the list, then each file's codes and
// stream, in batches, so a folder of thousands shows its first rows at once.
void ReadFiles(Poster post, std::vector<std::string> arguments, const std::atomic<bool>& stop,
               std::function<void(std::vector<ListedFile>)> listed,
               std::function<void(std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>>)> read);

// Reads the listed files again, as ReadFiles reads them: after Apply and
// Undo, every row as its files are now.
void ReadAgain(Poster post, std::vector<ListedFile> files, const std::atomic<bool>& stop,
               std::function<void(std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>>)> read);

struct PlannedChange {
    std::size_t Row;
    std::string Path;
    velmora::NewCodes Codes;
    bool Force = false;
    std::string Top = {};                      // as ListedFile has it
    std::optional<velmora::FileIdentity> Read; // the file as its row read it
    std::vector<std::string> Package = {};     // a package's playlists, changed whole
    const velmora::Player* For = nullptr;      // a package's init segments each get this player's code
};

// A package changed whole, each file journaled before it is written; its
// outcome as its first video init segment's.
velmora::Result<velmora::PatchOutcome> ApplyPackage(const PlannedChange& change, velmora::Journal& journal);

// Patches each file through the worker pool, every change in `journal`
// before its first byte is written; `landed` runs on the window's thread
// for each file, in order. A file that is not the one its row read (a link
// or another file put in its place since) is refused.
void ApplyChanges(Poster post, std::vector<PlannedChange> changes, velmora::Journal& journal,
                  const std::atomic<bool>& stop,
                  std::function<void(std::size_t, velmora::Result<velmora::PatchOutcome>)> landed);

// Puts back each entry of a journal, newest first; `landed` as above, with
// the entry and the file's codes as they are afterwards.
enum class UndoAction { Restored, AlreadyOld };
using UndoLanded = std::function<void(const velmora::JournalEntry&, velmora::Result<UndoAction>,
                                      velmora::Result<velmora::HeaderCodes> now)>;
void UndoChanges(Poster post, std::vector<velmora::JournalEntry> entries, const std::atomic<bool>& stop,
                 UndoLanded landed);

#pragma once
// The rows of the many-files window: one file each, as the walk found it,
// then as read, planned for the chosen player, and what Apply or Undo did.
// Every cell is plain text: a file name never becomes markup. Both faces
// draw these rows; a face learns of changes through OnAdding, OnAdded and
// OnChanged.

#include "ManyFilesWork.h"
#include "Result.h"
#include "players/Players.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ManyFilesRow {
    std::string Path;                 // the file system's bytes
    std::string Shown;                // as the File column shows it
    std::vector<std::string> Package; // a package's playlists; its codes are its first video init segment's
    std::size_t Playlists = 0, Inits = 0;
    std::optional<velmora::HeaderCodes> Codes; // once read
    std::optional<velmora::Failure> Unreadable;
    velmora::PlayerPlan Plan;
    bool OtherNames = false; // a change was planned, but the file has other names (hard links): none is made
    std::string Result;
    std::string Top = {}; // as ListedFile has it
    bool Read() const { return Codes || Unreadable; }
};

class ManyFilesRows {
public:
    enum Column { File, Container, Code, Stream, Becomes, Result, Columns };
    using Planner = std::function<velmora::PlayerPlan(const velmora::HeaderCodes&)>;
    // A package's row: its playlists, and the codes of its first video init segment.
    using PackagePlanner =
        std::function<velmora::PlayerPlan(const std::vector<std::string>& package, const velmora::HeaderCodes&)>;

    static std::string tr(const char* sourceText);
    static std::string Header(int column);
    std::string Cell(std::size_t row, int column) const;

    void AddFiles(const std::vector<ListedFile>& files);
    void SetRead(std::size_t row, velmora::Result<velmora::HeaderCodes> read);
    void SetResult(std::size_t row, const std::string& result);
    // Plans every row read so far, and each row read later, for a player;
    // a package's row by `packages` where given.
    void SetPlanner(Planner planner, PackagePlanner packages = {});

    std::size_t Count() const { return rows_.size(); }
    const ManyFilesRow& Row(std::size_t row) const { return rows_[row]; }
    std::size_t CountRead() const { return read_; }

    std::function<void(std::size_t first, std::size_t last)> OnAdding;
    std::function<void()> OnAdded;
    std::function<void(std::size_t first, std::size_t last, int firstColumn, int lastColumn)> OnChanged;

private:
    void Replan(ManyFilesRow& row) const;
    void Changed(std::size_t first, std::size_t last, int firstColumn, int lastColumn) const;

    std::vector<ManyFilesRow> rows_;
    std::size_t read_ = 0;
    Planner planner_;
    PackagePlanner packagePlanner_;
};

// "hev1", or "" where the file has no such field.
std::string CodeText(const std::optional<velmora::FourCC>& code);

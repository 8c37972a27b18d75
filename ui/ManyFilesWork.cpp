/*
 * Walks the arguments into a list of files, then reads, patches or restores them off the window's
 * thread, handing results over through post. FilesOf builds the list; ReadAgain and ApplyChanges
 * open each row through PlaceOf or, for a package, use the package functions, and UndoChanges
 * works from journal entries instead. BackgroundWork owns the thread and the stop flag. The
 * reading and undoing loops look at that flag between files, so the one in hand is finished.
 */
#include "ManyFilesWork.h"

#include "flows/Batch.h"
#include "flows/JournalRecorder.h"
#include "formats/Containers.h"
#include "journal/Undo.h"
#include "packages/Playlist.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Rows reach the window in batches, each one repaint: every 50 ms, and at
// most 256 rows at a time, so the window's thread never takes long over one.
constexpr auto kBatchTime = std::chrono::milliseconds(50);
constexpr std::size_t kBatchRows = 256;

void WalkFolder(const fs::path& folder, std::vector<ListedFile>& files)
{
    std::vector<ListedFile> found;
    // The parent of the walked folder, so that shown names begin with the folder's own name: for
    // /a/b it is /a, and a file shows as b/x.mp4. A path ending in a slash has no filename, and
    // its first parent_path only drops the slash.
    const fs::path above = folder.has_filename() ? folder.parent_path() : folder.parent_path().parent_path();
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // is_regular_file follows links, so links are turned away first. An error left here does
        // not end the walk, as increment sets the code anew before the loop tests it.
        if (!it->is_symlink(error) && it->is_regular_file(error) &&
            (velmora::HasContainerExtension(name) || velmora::IsPlaylistName(name)))
            found.push_back({it->path().string(), it->path().lexically_relative(above).string(),
                             (folder / "").lexically_normal().string()});
    }
    std::sort(found.begin(), found.end(), [](const ListedFile& a, const ListedFile& b) { return a.Path < b.Path; });
    files.insert(files.end(), found.begin(), found.end());
}

} // namespace

std::vector<ListedFile> FilesOf(const std::vector<std::string>& arguments)
{
    std::vector<ListedFile> files;
    for (const std::string& argument : arguments) {
        std::error_code error;
        fs::path path = fs::absolute(fs::path(argument), error).lexically_normal();
        if (error)
            path = argument;
        if (fs::is_directory(path, error))
            WalkFolder(path, files);
        else
            files.push_back({path.string(), argument}); // the core says why it cannot be opened, if it cannot
    }
    return WithPackages(std::move(files));
}

velmora::Result<velmora::FilePlace> PlaceOf(const std::string& path, const std::string& top)
{
    // With the top /a/b/ the path /a/b/sub/x.mp4 is opened as sub/x.mp4 beneath that folder. The
    // ending slash matters: it keeps /a/bc/x.mp4 from matching and leaves no leading slash on the
    // rest.
    if (top.empty() || !path.starts_with(top))
        return velmora::FilePlace(path);
    auto base = velmora::OpenBaseFolder(top);
    if (!base)
        return velmora::During(base.Error(), velmora::FailureStep::Open, path);
    auto place = velmora::PlaceBeneath(*base, path.substr(top.size()));
    if (place)
        place->SeenAsFile = true; // the walk listed a file there: a link came since
    return place;
}

void BackgroundWork::Start(std::function<void(const std::atomic<bool>& stop)> work)
{
    // The old thread must be joined first: assigning over a joinable std::thread ends the program,
    // and clearing stop_ earlier would let the old work run on.
    Finish();
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this, work = std::move(work)] {
        work(stop_);
        running_ = false;
    });
}

void BackgroundWork::Finish()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void ReadFiles(Poster post, std::vector<std::string> arguments, const std::atomic<bool>& stop,
               std::function<void(std::vector<ListedFile>)> listed,
               std::function<void(std::size_t, std::vector<velmora::Result<velmora::HeaderCodes>>)> read)
{
    auto files = FilesOf(arguments);
    // The lambda takes its own copy, since the list is moved into ReadAgain next.
    post([listed, files] { listed(files); });
    ReadAgain(post, std::move(files), stop, std::move(read));
}

void ReadAgain(Poster post, std::vector<ListedFile> files, const std::atomic<bool>& stop,
               std::function<void(std::size_t, std::vector<velmora::Result<velmora::HeaderCodes>>)> read)
{
    std::vector<velmora::Result<velmora::HeaderCodes>> batch;
    std::size_t first = 0;
    auto since = std::chrono::steady_clock::now();
    // Posts the batch with the index of its first row. The count is taken before std::exchange
    // empties the batch; 600 quickly read files go out from rows 0, 256 and 512, the last batch
    // holding 88.
    const auto hand = [&] {
        const std::size_t count = batch.size();
        post([read, first, b = std::exchange(batch, {})]() mutable { read(first, std::move(b)); });
        first += count;
        since = std::chrono::steady_clock::now();
    };
    for (std::size_t i = 0; i < files.size() && !stop; ++i) {
        const auto place = PlaceOf(files[i].Path, files[i].Top);
        batch.push_back(!files[i].Package.empty() ? ReadPackage(files[i])
                        : place                   ? velmora::Inspect(*place)
                                                  : velmora::Result<velmora::HeaderCodes>(place.Error()));
        // The time is looked at only after a file is read, so one slow file can hold a batch
        // beyond 50 ms.
        if (batch.size() >= kBatchRows || std::chrono::steady_clock::now() - since >= kBatchTime)
            hand();
    }
    // Rows read before a stop are handed over too.
    if (!batch.empty())
        hand();
}

void ApplyChanges(Poster post, std::vector<PlannedChange> changes, velmora::Journal& journal,
                  const std::atomic<bool>& stop,
                  std::function<void(std::size_t, velmora::Result<velmora::PatchOutcome>)> landed)
{
    // One slot for each change, sized beforehand, so that workers write to separate elements
    // without a lock. A slot is empty until its change has an outcome.
    std::vector<std::optional<velmora::Result<velmora::PatchOutcome>>> outcomes(changes.size());
    const std::string folder = velmora::WorkingFolder();
    velmora::BatchWork work;
    work.Count = changes.size();
    work.Work = [&](std::size_t i) {
        const PlannedChange& change = changes[i];
        velmora::CodeChange code;
        code.Used = change.Codes.Used;
        code.Descr = change.Codes.Descr;
        code.UsedEach = change.Codes.UsedEach;
        code.DolbyBoxes = change.Codes.DolbyBoxes;
        code.Force = change.Force;
        code.SameAs = change.Read;
        code.Approve = velmora::RecordFirst(journal, change.Path, folder);
        const auto place = PlaceOf(change.Path, change.Top);
        outcomes[i] = !change.Package.empty() ? ApplyPackage(change, journal)
                      : place                 ? velmora::Patch(*place, code)
                                              : velmora::Result<velmora::PatchOutcome>(place.Error());
    };
    work.Report = [&](std::size_t i) {
        post([landed, row = changes[i].Row, outcome = std::move(*outcomes[i])] { landed(row, outcome); });
        outcomes[i].reset();
    };
    work.Stop = [&] { return stop.load(); };
    // The callbacks refer to this function's locals, so none may run after RunWorkers returns.
    velmora::RunWorkers(work, velmora::kDefaultJobs);
}

void UndoChanges(Poster post, std::vector<velmora::JournalEntry> entries, const std::atomic<bool>& stop,
                 UndoLanded landed)
{
    // The newest change first, so a file changed twice ends as it began.
    std::reverse(entries.begin(), entries.end());
    for (const velmora::JournalEntry& entry : entries) {
        if (stop)
            return;
        const auto restored = velmora::UndoChange(entry, false);
        velmora::Result<UndoAction> result =
            restored ? velmora::Result<UndoAction>(*restored == velmora::UndoChangeAction::AlreadyOld
                                                       ? UndoAction::AlreadyOld
                                                       : UndoAction::Restored)
                     : velmora::Result<UndoAction>(restored.Error());
        // Read whether or not the undo succeeded, so the codes handed over are the file's present
        // ones; a failed entry does not end the loop.
        auto now = velmora::Inspect(velmora::FilePlace(velmora::PathToOpen(entry)));
        post([landed, entry, result, now = std::move(now)] { landed(entry, result, now); });
    }
}

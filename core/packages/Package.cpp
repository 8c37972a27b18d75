#include "packages/Package.h"

#include "formats/Containers.h"
#include "header/HeaderSource.h"
#include "journal/Undo.h"
#include "packages/PieceSource.h"
#include "packages/Reference.h"
#include "packages/SampleEntries.h"
#include "packages/Siblings.h"
#include "packages/StreamAttributes.h"
#include "packages/Supplemental.h"
#include "stream/KnownCodes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace velmora {

namespace {

enum class Access { Read, AsIfWriting, Write };

struct PlaylistFile {
    std::string Path; // as opened: the package's folder, then its path in it
    std::string Root; // that folder: of the playlist named first
    std::vector<std::uint8_t> Bytes;
    PlaylistLinks Links;
    std::vector<SupplementalAt> Supplemental;
    std::vector<std::size_t> Inits; // the package's index of each of Links.Inits
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> Variants; // playlist, its codecs strings
};

struct InitFile {
    std::string Path;
    std::optional<ByteRange> Range;
    std::optional<std::string> Media; // its first media segment
    std::optional<ByteRange> MediaRange;
    std::vector<std::pair<std::size_t, std::size_t>> Codecs; // (playlist, codecs string) that describe it
    bool Video = false;
    std::size_t NamedBy = 0; // the playlist that named it first
    HeaderImage Image;       // in the file's own offsets
    Regions Wanted;
    HeaderCodes Before, After;
};

// One file's write: the regions as read and as wanted, and where its codes lie.
struct FileWrite {
    std::string Path;
    File* Handle = nullptr;
    HeaderImage Image;
    Regions Wanted;
    FileIdentity Read = Handle ? Handle->Identity() : FileIdentity{}; // as it was read
    bool Whole = false; // one region from the first byte, whose new length differs
    std::vector<RunChange> Runs() const
    {
        if (Whole)
            return {{0, Image.Read.front().Bytes, Wanted.front().Bytes}};
        return ChangedRuns(Image.Read, Wanted, Image.Layout);
    }
};

// The largest text written whole: its journal line holds it twice.
constexpr std::size_t kWholeMaxLen = 1 << 20;

Failure Refused(Sentence why) { return Fail(FailureKind::BadCode, Say(SentenceId::PackageWhole, {std::move(why)})); }

Failure Refused(Sentence why, FailureKind kind)
{
    Failure failure = Refused(std::move(why));
    failure.Kind = kind;
    return failure;
}

std::string Joined(const UriChain& uri)
{
    std::string text;
    for (const std::string& step : uri)
        text += step;
    return text;
}

std::string CodeText(const FourCC& code) { return CodeToText(code); }

// The elements of a codecs string that name an MP4 video code.
std::vector<CodecsElement> VideoElements(const std::string& value)
{
    std::vector<CodecsElement> video;
    for (const CodecsElement& element : CodecsElements(value)) {
        const auto code = element.Code.size() == 4 ? TextToCode(element.Code) : std::nullopt;
        HeaderCodes asEntry;
        asEntry.Format = HeaderFormat::Mp4;
        asEntry.Used = code;
        if (code && (!TargetsOf(asEntry).empty() || KindOfCode(*code)))
            video.push_back(element);
    }
    return video;
}

// Whether a byte from `end` on differs between what was read and what is wanted.
bool ChangesPast(const Regions& read, const Regions& wanted, std::uint64_t end)
{
    for (std::size_t i = 0; i < read.size() && i < wanted.size(); ++i)
        for (std::size_t b = 0; b < read[i].Bytes.size(); ++b)
            if (read[i].Offset + b >= end && b < wanted[i].Bytes.size() && read[i].Bytes[b] != wanted[i].Bytes[b])
                return true;
    return false;
}

// The Dolby Vision code over a base layer's: how a supplemental codecs
// value names the layer of a stream whose base code changes.
std::optional<FourCC> LayerCodeOf(const FourCC& base)
{
    static const std::pair<const char*, const char*> kLayers[] = {
        {"hev1", "dvhe"}, {"hvc1", "dvh1"}, {"avc3", "dvav"}, {"avc1", "dva1"}};
    for (const auto& [from, layer] : kLayers)
        if (CodeText(base) == from)
            return TextToCode(layer);
    return std::nullopt;
}

class PackageWalk {
public:
    // `lenient`: every reference that can be resolved is followed and the
    // rest passed over, so that the files even a broken package names are known.
    PackageWalk(const PackageChange& change, Access access, bool lenient = false)
        : change_(change), access_(access), lenient_(lenient)
    {
    }

    Status Walk(const std::vector<std::string>& tops)
    {
        for (const std::string& top : tops) {
            root_ = FolderOf(top);
            if (!bases_.contains(root_)) {
                auto base = OpenBaseFolder(root_);
                if (!base)
                    return During(base.Error(), FailureStep::Open, top);
                bases_.emplace(root_, std::move(*base));
            }
            if (auto added = AddPlaylist(top.substr(root_.size()), {}, true); !added)
                return added.Error();
        }
        if (!lenient_)
            for (const std::string& top : tops)
                if (auto closed = Close(FolderOf(top)); !closed)
                    return closed.Error();
        LinkVariants();
        return Done{};
    }

    Status Load()
    {
        for (InitFile& init : inits_) {
            if (!init.Video)
                continue;
            auto loaded = LoadInit(init);
            // A sound rendition's init segment, which no codecs string calls video, is left as it is.
            if (!loaded && loaded.Error().Kind == FailureKind::NoVideoStream && !NamedVideo(init))
                init.Video = false;
            else if (!loaded)
                return loaded.Error();
        }
        for (InitFile& init : inits_)
            if (init.Video)
                if (auto matched = Match(init); !matched)
                    return matched.Error();
        return Done{};
    }

    PackageNames Names() const
    {
        PackageNames names;
        for (const PlaylistFile& p : playlists_)
            names.Playlists.push_back(p.Path);
        for (const InitFile& i : inits_)
            names.Inits.push_back(i.Path);
        names.Unsure = passedOver_;
        return names;
    }

    // Every file's write, init segments first, so that no playlist promises a
    // code before its init segment has it.
    std::vector<FileWrite> Writes()
    {
        std::vector<FileWrite> writes;
        for (InitFile& init : inits_)
            if (init.Video)
                writes.push_back({init.Path, files_.at(init.Path).get(), init.Image, init.Wanted});
        for (std::size_t p = 0; p < playlists_.size(); ++p)
            if (auto write = PlaylistWrite(p))
                writes.push_back(std::move(*write));
        return writes;
    }

    // The size of every file of the package that can be found; a media
    // segment elsewhere, or missing, counts nothing.
    std::uint64_t Size() const
    {
        std::set<std::pair<std::string, std::string>> paths; // (root, path)
        for (const PlaylistFile& p : playlists_) {
            paths.insert({p.Root, p.Path});
            for (const UriChain& segment : p.Links.Segments)
                if (const auto path = Resolve(segment, FolderOf(p.Path.substr(p.Root.size())));
                    std::holds_alternative<std::string>(path))
                    paths.insert({p.Root, p.Root + std::get<std::string>(path)});
            for (const std::size_t i : p.Inits)
                paths.insert({p.Root, inits_[i].Path});
        }
        std::uint64_t size = 0;
        for (const auto& [root, path] : paths)
            if (const auto place = Beneath(root, path))
                if (const auto file = File::OpenForReading(*place))
                    size += file->Identity().Size;
        return size;
    }

    PackageOutcome Outcome() const
    {
        PackageOutcome outcome;
        for (const PlaylistFile& p : playlists_)
            outcome.Playlists.push_back(p.Path);
        for (const InitFile& i : inits_)
            outcome.Inits.push_back({i.Path, i.Range, i.Before, i.After, i.Video});
        for (const PlaylistFile& p : playlists_)
            for (const auto& [value, after] : Values(p))
                outcome.Codecs.push_back({p.Path, value->Offset, value->Text, after});
        for (std::size_t p = 0; p < playlists_.size(); ++p) {
            if (const auto apple = AppleText(p))
                for (const auto& [before, after] : apple->Lines)
                    outcome.Lines.push_back({playlists_[p].Path, before, after});
            if (TooLargeForAttributes(playlists_[p]))
                outcome.Notes.push_back(Say(SentenceId::PackageMasterTooLarge, {FileName(playlists_[p].Path)}));
        }
        outcome.MediaBytesRead = mediaRead_;
        return outcome;
    }

private:
    // A file of the package by its path (its root's folder, then its path in
    // it), reached from that folder through no link.
    Result<FilePlace> Beneath(const std::string& root, const std::string& path) const
    {
        return PlaceBeneath(bases_.at(root), path.substr(root.size()));
    }

    Result<File> OpenPlace(const Result<FilePlace>& place) const
    {
        if (!place)
            return place.Error();
        return access_ == Access::Write         ? File::OpenExisting(*place)
               : access_ == Access::AsIfWriting ? File::OpenAsIfForWriting(*place)
                                                : File::OpenForReading(*place);
    }

    // Every playlist of the folder and below that names a file of the
    // package joins it, until none more does: DASH and HLS siblings, and a
    // master above a master. Each is read once, leniently, to see what it names.
    Status Close(const std::string& root)
    {
        root_ = root;
        std::vector<std::pair<std::string, PackageNames>> candidates;
        for (const std::string& path : PlaylistsIn(root_, true))
            if (!Has(path))
                candidates.push_back({path, NamesFrom(path)});
        for (bool grew = true; grew;) {
            grew = false;
            for (auto& [path, names] : candidates) {
                if (Has(path) || !Shares(path, names))
                    continue;
                if (auto added = AddPlaylist(path.substr(root_.size()), playlists_.front().Path, false); !added)
                    return added.Error();
                grew = true;
            }
        }
        return Done{};
    }

    bool Has(const std::string& path) const
    {
        return std::any_of(playlists_.begin(), playlists_.end(), [&](const auto& p) { return p.Path == path; });
    }

    PackageNames NamesFrom(const std::string& path) const
    {
        PackageWalk trial(change_, Access::Read, true);
        trial.root_ = root_;
        auto base = OpenBaseFolder(root_);
        if (!base)
            return {{}, {}, true};
        trial.bases_.emplace(root_, std::move(*base));
        const auto read = trial.AddPlaylist(path.substr(root_.size()), {}, false);
        PackageNames names = trial.Names();
        // A file that is no playlist (a music .m3u of its own) names nothing players follow.
        names.Unsure = names.Unsure || (!read && read.Error().Kind != FailureKind::UnknownFormat);
        return names;
    }

    // A playlist that names one of the package's files; or one that names
    // what cannot be resolved, beside one of them, which may be any of them.
    bool Shares(const std::string& path, const PackageNames& names) const
    {
        const auto named = [&](const std::string& file) {
            return std::find(names.Playlists.begin(), names.Playlists.end(), file) != names.Playlists.end() ||
                   std::find(names.Inits.begin(), names.Inits.end(), file) != names.Inits.end() ||
                   (names.Unsure && FolderOf(file) == FolderOf(path));
        };
        return std::any_of(inits_.begin(), inits_.end(), [&](const auto& i) { return named(i.Path); }) ||
               std::any_of(playlists_.begin(), playlists_.end(), [&](const auto& p) { return named(p.Path); });
    }

    Result<File*> Open(const std::string& path, bool named, const std::string& from, const std::string& as)
    {
        if (const auto open = files_.find(path); open != files_.end())
            return open->second.get();
        // The playlist named is opened as named, in the folder held (where
        // folders are held); the files it names, never through a link.
        const BaseFolder& base = bases_.at(root_);
        const FilePlace asNamed = base.Fd ? FilePlace(base.Fd, path.substr(root_.size()), path, true) : FilePlace(path);
        auto file = OpenPlace(named ? Result<FilePlace>(asNamed) : Beneath(root_, path));
        if (!file) {
            if (named)
                return During(file.Error(), FailureStep::Open, path);
            if (file.Error().Kind == FailureKind::Missing)
                return Refused(Say(SentenceId::PackageMissing, {FileName(from), Literal(as)}), FailureKind::Missing);
            return Refused(Say(SentenceId::PackageUnreadable, {FileName(from), Literal(as), file.Error().Reason}),
                           file.Error().Kind);
        }
        return files_.emplace(path, std::make_unique<File>(std::move(*file))).first->second.get();
    }

    Result<std::string> Resolved(const UriChain& uri, const std::string& from)
    {
        const auto resolved = Resolve(uri, FolderOf(from.substr(root_.size())));
        if (const auto* path = std::get_if<std::string>(&resolved))
            return root_ + *path;
        const auto problem = std::get<ReferenceProblem>(resolved);
        const SentenceId id = problem == ReferenceProblem::Absolute  ? SentenceId::PackageAbsoluteUrl
                              : problem == ReferenceProblem::Outside ? SentenceId::PackageOutsideFolder
                                                                     : SentenceId::PackageMissing;
        return Refused(Say(id, {FileName(from), Literal(Joined(uri))}));
    }

    Result<std::size_t> AddPlaylist(const std::string& inRoot, const std::string& from, bool named)
    {
        const std::string path = root_ + inRoot;
        for (std::size_t i = 0; i < playlists_.size(); ++i)
            if (playlists_[i].Path == path)
                return i;
        auto file = Open(path, named, from, inRoot);
        if (!file)
            return file.Error();
        if ((*file)->Identity().Size > PlaylistMaxLen)
            return Refused(Say(SentenceId::PackageTooLarge, {FileName(path)}), FailureKind::UnknownFormat);
        PlaylistFile playlist{path, root_, std::vector<std::uint8_t>(std::size_t((*file)->Identity().Size)), {}, {},
                              {},   {}};
        const auto got = (*file)->ReadAt(0, playlist.Bytes);
        if (!got)
            return During(got.Error(), FailureStep::Open, path);
        playlist.Bytes.resize(*got);
        auto links = IsDashName(path) ? ReadDash(playlist.Bytes) : ReadHls(playlist.Bytes);
        if (!links)
            return Refused(Say(SentenceId::PackageNotPlaylist, {FileName(path), links.Error().Reason}),
                           FailureKind::UnknownFormat);
        playlist.Links = std::move(*links);
        playlist.Supplemental = SupplementalCodecs(playlist.Bytes, playlist.Links);
        const std::size_t index = playlists_.size();
        playlists_.push_back(std::move(playlist));
        return Follow(index);
    }

    Result<std::size_t> Follow(std::size_t index)
    {
        const std::string path = playlists_[index].Path;
        const PlaylistLinks links = playlists_[index].Links;
        for (const InitRef& ref : links.Inits) {
            auto init = AddInit(ref, index);
            passedOver_ = passedOver_ || !init;
            if (!init && lenient_)
                continue;
            if (!init)
                return init.Error();
            playlists_[index].Inits.push_back(*init);
        }
        for (const VariantRef& variant : links.Variants) {
            auto target = Resolved(variant.Uri, path);
            auto media =
                target ? AddPlaylist(target->substr(root_.size()), path, false) : Result<std::size_t>(target.Error());
            passedOver_ = passedOver_ || !media;
            if (!media && lenient_)
                continue;
            if (!media)
                return media.Error();
            playlists_[index].Variants.push_back({*media, variant.Codecs});
        }
        return index;
    }

    // The init segments a playlist leads to, through masters of masters and
    // a master that lists itself.
    void Reach(std::size_t p, std::set<std::size_t>& seen, std::set<std::size_t>& inits) const
    {
        if (!seen.insert(p).second)
            return;
        inits.insert(playlists_[p].Inits.begin(), playlists_[p].Inits.end());
        for (const auto& variant : playlists_[p].Variants)
            Reach(variant.first, seen, inits);
    }

    // A master's codecs strings describe every init segment its variant leads to.
    void LinkVariants()
    {
        for (std::size_t p = 0; p < playlists_.size(); ++p)
            for (const auto& [target, codecs] : playlists_[p].Variants) {
                std::set<std::size_t> seen, inits;
                Reach(target, seen, inits);
                for (const std::size_t init : inits)
                    for (const std::size_t c : codecs) {
                        if (std::find(inits_[init].Codecs.begin(), inits_[init].Codecs.end(), std::pair{p, c}) ==
                            inits_[init].Codecs.end())
                            inits_[init].Codecs.push_back({p, c});
                        const auto& value = playlists_[p].Links.Codecs[c].Text;
                        inits_[init].Video = inits_[init].Video || !VideoElements(value).empty();
                    }
            }
    }

    Result<std::size_t> AddInit(const InitRef& ref, std::size_t playlist)
    {
        const std::string& from = playlists_[playlist].Path;
        auto path = Resolved(ref.Uri, from);
        if (!path)
            return path.Error();
        std::optional<std::string> media;
        if (ref.FirstMedia && !lenient_) {
            auto resolved = Resolved(*ref.FirstMedia, from);
            if (!resolved)
                return resolved.Error();
            media = *resolved;
        }
        const auto same = [&](const InitFile& i) {
            return i.Path == *path && (i.Range ? i.Range->From : 0) == (ref.Range ? ref.Range->From : 0);
        };
        auto found = std::find_if(inits_.begin(), inits_.end(), same);
        if (found == inits_.end()) {
            inits_.push_back({*path, ref.Range, media, ref.MediaRange, {}, false, playlist, {}, {}, {}, {}});
            found = inits_.end() - 1;
            if (auto open = Open(*path, false, from, Joined(ref.Uri)); !open && !lenient_)
                return open.Error();
        }
        const auto& codecs = playlists_[playlist].Links.Codecs;
        bool video = ref.Codecs.empty() && ref.Video;
        for (const std::size_t c : ref.Codecs) {
            found->Codecs.push_back({playlist, c});
            video = video || !VideoElements(codecs[c].Text).empty();
        }
        found->Video = found->Video || video;
        return std::size_t(found - inits_.begin());
    }

    Result<HeaderSource*> MediaSource(const InitFile& init, std::unique_ptr<File>& own, std::optional<FileSource>& src)
    {
        if (!init.Media)
            return nullptr;
        File* file = nullptr;
        if (const auto open = files_.find(*init.Media); open != files_.end()) {
            file = open->second.get();
        } else {
            const PlaylistFile& from = playlists_[init.NamedBy];
            const auto place = Beneath(from.Root, *init.Media);
            auto opened = place ? File::OpenForReading(*place) : Result<File>(place.Error());
            if (!opened) {
                const SentenceId id = opened.Error().Kind == FailureKind::Missing ? SentenceId::PackageMissing
                                                                                  : SentenceId::PackageUnreadable;
                std::vector<Sentence> args{FileName(from.Path), Literal(init.Media->substr(from.Root.size()))};
                if (id == SentenceId::PackageUnreadable)
                    args.push_back(opened.Error().Reason);
                return Refused(Say(id, std::move(args)), opened.Error().Kind);
            }
            own = std::make_unique<File>(std::move(*opened));
            file = own.get();
        }
        src.emplace(*file);
        return &*src;
    }

    Failure InitCannot(const InitFile& init, const Failure& why) const
    {
        Failure failure = Refused(Say(SentenceId::PackageInitCannot, {FileName(init.Path), why.Reason}));
        failure.Kind = why.Kind;
        return failure;
    }

    Status LoadInit(InitFile& init)
    {
        File& file = *files_.at(init.Path);
        FileSource whole(file);
        const std::uint64_t size = whole.Size();
        const ByteRange range = init.Range.value_or(ByteRange{0, size});
        if (range.From > size || range.Length > size - range.From)
            return InitCannot(init, Fail(FailureKind::TooShort, Say(SentenceId::InitRangeBeyond)));
        std::unique_ptr<File> mediaFile;
        std::optional<FileSource> mediaSource;
        auto media = MediaSource(init, mediaFile, mediaSource);
        if (!media)
            return media.Error();
        std::vector<PieceSource::Piece> pieces{{&whole, range.From, range.Length}};
        if (*media) {
            const std::uint64_t mediaSize = (*media)->Size();
            const ByteRange m = init.MediaRange.value_or(ByteRange{0, 0});
            const std::uint64_t from = std::min(m.From, mediaSize);
            pieces.push_back({*media, from, m.Length ? std::min(m.Length, mediaSize - from) : mediaSize - from});
        }
        PieceSource source(std::move(pieces));
        auto loaded = LoadAndStore(init, source);
        mediaRead_ += *media ? source.ReadOf(1) : 0;
        if (!loaded)
            return InitCannot(init, loaded.Error());
        // A player reads the init segment's range alone: a byte to change past it is in a media segment.
        if (ChangesPast(loaded->first.Read, loaded->second, range.Length))
            return InitCannot(init, Fail(FailureKind::Damaged, Say(SentenceId::InitPastRange)));
        init.Image = InFile(loaded->first, range.From, range.Length);
        init.Wanted = InFile(loaded->second, range.From, range.Length);
        return Done{};
    }

    // Through the MP4 row as a single file would go: its format test, its
    // loader, its store and its check that the code fits the stream.
    Result<std::pair<HeaderImage, Regions>> LoadAndStore(InitFile& init, PieceSource& source)
    {
        std::vector<std::uint8_t> first(std::size_t(std::min<std::uint64_t>(source.Size(), FormatTestLen)));
        const auto got = source.ReadAt(0, first);
        if (!got)
            return got.Error();
        first.resize(*got);
        const Container& row = ContainerOf(HeaderFormat::Mp4);
        if (first.size() < FormatTestLen || !row.Claims(first))
            return Fail(FailureKind::UnknownFormat, Say(SentenceId::InitNotMp4));
        auto image = row.Load(source, first);
        if (!image)
            return image.Error();
        init.Before = CodesIn(image->Read, image->Layout);
        if (change_.JustLook || change_.ReadStream || change_.AppleAttributes)
            init.Before.Stream = StreamIn(source, image->Layout);
        auto chosen = change_.CodeFor
                          ? change_.CodeFor(init.Before)
                          : Result<std::optional<NewCodes>>(
                                change_.Used ? std::optional(NewCodes{change_.Used, std::nullopt}) : std::nullopt);
        if (!chosen)
            return chosen.Error();
        // Kept: every entry stored again with its own code.
        const NewCodes codes = *chosen ? **chosen : NewCodes{init.Before.Used, std::nullopt, init.Before.UsedEach};
        if (!change_.JustLook && !change_.ReadStream && !change_.AppleAttributes && codes.Used && init.Before.Used &&
            KindOfCode(*codes.Used) != KindOfCode(*init.Before.Used))
            init.Before.Stream = StreamIn(source, image->Layout);
        auto wanted = StoreCodes(*image, codes);
        if (!wanted)
            return wanted.Error();
        if (auto fits = CheckFits(init.Before, codes, change_.Force); !fits)
            return fits.Error();
        init.After = CodesIn(*wanted, image->Layout);
        return std::pair{std::move(*image), std::move(*wanted)};
    }

    // The code of each place of an init segment's codes, in order.
    static std::vector<FourCC> Each(const HeaderCodes& codes)
    {
        return codes.UsedEach.empty() && codes.Used ? std::vector<FourCC>{*codes.Used} : codes.UsedEach;
    }

    static bool CodesChange(const InitFile& init) { return Each(init.Before) != Each(init.After); }

    // What a codecs element naming one of the init segment's codes becomes,
    // through `of` (the code itself, or its Dolby Vision layer); none where
    // it names none of them.
    template <typename Of> static std::optional<FourCC> Becomes(const InitFile& init, const std::string& code, Of of)
    {
        const auto before = Each(init.Before), after = Each(init.After);
        for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
            if (const auto from = of(before[i]), to = of(after[i]); from && to && CodeText(*from) == code)
                return *to;
        return std::nullopt;
    }

    static std::optional<FourCC> Itself(const FourCC& code) { return code; }

    bool NamedVideo(const InitFile& init) const
    {
        return std::any_of(init.Codecs.begin(), init.Codecs.end(), [&](const auto& link) {
            return !VideoElements(playlists_[link.first].Links.Codecs[link.second].Text).empty();
        });
    }

    // Each codecs string that describes the init segment names its code, and
    // no other video code; or names the code the change gives it (ffmpeg
    // writes avc1 for an avc3 init segment), and agrees once it is made.
    Status Match(const InitFile& init) const
    {
        const auto names = [&](const CodecsElement& e) {
            const auto before = Each(init.Before), after = Each(init.After);
            const auto same = [&](const FourCC& code) { return e.Code == CodeText(code); };
            return std::any_of(before.begin(), before.end(), same) || std::any_of(after.begin(), after.end(), same);
        };
        for (const auto& [p, c] : init.Codecs) {
            const PlaylistFile& playlist = playlists_[p];
            const std::string& value = playlist.Links.Codecs[c].Text;
            const auto video = VideoElements(value);
            const bool matches = !video.empty() && std::all_of(video.begin(), video.end(), names);
            if (!matches)
                return Refused(Say(SentenceId::PackageCodecsDiffer,
                                   {FileName(playlist.Path), Literal(value), FileName(init.Path),
                                    Literal(init.Before.Used ? CodeText(*init.Before.Used) : "?")}),
                               FailureKind::Damaged);
            // Written with XML's references, its code is not four bytes that can change in place.
            if (!playlist.Links.Codecs[c].Verbatim && CodesChange(init))
                return Refused(Say(SentenceId::PackageCodecsEscaped, {FileName(playlist.Path), Literal(value)}),
                               FailureKind::UnknownFormat);
        }
        return Done{};
    }

    // The init segment that codecs string `c` of playlist `p` describes, where its code changes.
    const InitFile* ChangedInit(std::size_t p, std::size_t c) const
    {
        for (const InitFile& init : inits_)
            for (const auto& link : init.Codecs)
                if (init.Video && link == std::pair{p, c} && init.After.Used && CodesChange(init))
                    return &init;
        return nullptr;
    }

    std::string NewCodecs(const PlaylistFile& playlist, const TextAt& codecs) const
    {
        std::string text = codecs.Text;
        const std::size_t p = std::size_t(&playlist - playlists_.data());
        if (const InitFile* init = ChangedInit(p, std::size_t(&codecs - playlist.Links.Codecs.data())))
            for (const CodecsElement& e : VideoElements(codecs.Text))
                if (const auto to = Becomes(*init, e.Code, Itself))
                    text.replace(e.At, 4, CodeText(*to));
        return text;
    }

    // A supplemental value names the base code, or the Dolby Vision layer
    // over it: each such element follows the base's change.
    std::string NewSupplemental(const PlaylistFile& playlist, const SupplementalAt& value) const
    {
        std::string text = value.Value.Text;
        const std::size_t p = std::size_t(&playlist - playlists_.data());
        const InitFile* init = value.Codecs ? ChangedInit(p, *value.Codecs) : nullptr;
        if (!init || !init->Before.Used)
            return text;
        for (const CodecsElement& e : CodecsElements(value.Value.Text)) {
            auto to = Becomes(*init, e.Code, Itself);
            if (!to)
                to = Becomes(*init, e.Code, [](const FourCC& code) { return LayerCodeOf(code); });
            if (to)
                text.replace(e.At, 4, CodeText(*to));
        }
        return text;
    }

    // Every value of the playlist that names codes, as read and as wanted.
    std::vector<std::pair<const TextAt*, std::string>> Values(const PlaylistFile& playlist) const
    {
        std::vector<std::pair<const TextAt*, std::string>> values;
        for (const TextAt& codecs : playlist.Links.Codecs)
            values.push_back({&codecs, NewCodecs(playlist, codecs)});
        for (const SupplementalAt& value : playlist.Supplemental)
            values.push_back({&value.Value, NewSupplemental(playlist, value)});
        return values;
    }

    // The first video init segment a variant leads to.
    const InitFile* VideoOf(std::size_t target) const
    {
        std::set<std::size_t> seen, inits;
        Reach(target, seen, inits);
        for (const std::size_t i : inits)
            if (inits_[i].Video && inits_[i].After.Used)
                return &inits_[i];
        return nullptr;
    }

    // An init segment's first bytes, as far as its sample entries go.
    std::vector<std::uint8_t> BytesOf(const InitFile& init) const
    {
        File& file = *files_.at(init.Path);
        const ByteRange range = init.Range.value_or(ByteRange{0, file.Identity().Size});
        std::vector<std::uint8_t> bytes(std::size_t(std::min<std::uint64_t>(range.Length, kWholeMaxLen)));
        const auto got = file.ReadAt(range.From, bytes);
        bytes.resize(got ? *got : 0);
        return bytes;
    }

    std::vector<std::string> SoundOf(const InitFile& init) const { return SoundCodecs(BytesOf(init)); }

    // The stream's SPS first, as the decoder reads it; else the colr box.
    std::uint8_t TransferOf(const InitFile& init) const
    {
        return init.Before.Stream.Transfer ? init.Before.Stream.Transfer : ColrTransfer(BytesOf(init));
    }

    // The sound codecs that a variant's playlist and its AUDIO group's
    // renditions lead to; none where a rendition's cannot be told.
    std::optional<std::vector<std::string>> SoundsOf(const PlaylistFile& playlist, const std::string& text,
                                                     const std::string& line, std::size_t target) const
    {
        std::vector<std::size_t> targets{target};
        if (const auto group = AttributeOf(line, "AUDIO"))
            for (const std::string& uri : RenditionsOf(text, "AUDIO", *group)) {
                std::size_t v = 0;
                while (v < playlist.Variants.size() && playlist.Links.Variants[v].Uri != UriChain{uri})
                    ++v;
                if (v == playlist.Variants.size())
                    return std::nullopt;
                targets.push_back(playlist.Variants[v].first);
            }
        std::vector<std::string> sounds;
        for (std::size_t t = 0; t < targets.size(); ++t) {
            std::set<std::size_t> seen, inits;
            Reach(targets[t], seen, inits);
            bool heard = false;
            for (const std::size_t i : inits)
                for (const std::string& codecs : SoundOf(inits_[i])) {
                    heard = true;
                    if (std::find(sounds.begin(), sounds.end(), codecs) == sounds.end())
                        sounds.push_back(codecs);
                }
            if (t > 0 && !heard) // a rendition whose sound is not told
                return std::nullopt;
        }
        return sounds;
    }

    // The CODECS a variant's line without one gets: its video's, and its
    // sound's; none where either cannot be told, rather than a partial one.
    std::string CodecsFor(const PlaylistFile& playlist, const std::string& text, const std::string& line,
                          std::size_t target, const InitFile& video) const
    {
        if (AttributeOf(line, "CODECS") || video.Before.Stream.CodecsTail.empty())
            return {};
        const auto sounds = SoundsOf(playlist, text, line, target);
        if (!sounds)
            return {};
        std::string codecs = CodeText(*video.After.Used) + "." + video.Before.Stream.CodecsTail;
        for (const std::string& sound : *sounds)
            codecs += "," + sound;
        return codecs;
    }

    struct WholeText {
        std::string Text;
        std::vector<std::pair<std::string, std::string>> Lines; // each line changed, before and after
    };

    // An HLS master with its codes changed and its variants' lines given
    // what Apple's players read; none where that changes no line.
    // A master whose lines would get attributes, too large to be written
    // whole: a journal's run holds no more than kWholeMaxLen, old and new.
    bool TooLargeForAttributes(const PlaylistFile& playlist) const
    {
        return change_.AppleAttributes && !playlist.Links.Dash && !playlist.Variants.empty() &&
               playlist.Bytes.size() > kWholeMaxLen / 2;
    }

    std::optional<WholeText> AppleText(std::size_t p) const
    {
        const PlaylistFile& playlist = playlists_[p];
        if (!change_.AppleAttributes || playlist.Links.Dash || playlist.Bytes.size() > kWholeMaxLen / 2)
            return std::nullopt;
        std::string text(playlist.Bytes.begin(), playlist.Bytes.end());
        for (const auto& [value, after] : Values(playlist))
            text.replace(std::size_t(value->Offset), after.size(), after);
        WholeText whole;
        std::vector<bool> taken(playlist.Links.Variants.size(), false);
        std::size_t copied = 0;
        for (const StreamInfLine& line : StreamInfLines(text)) {
            std::size_t v = 0;
            while (v < taken.size() && (taken[v] || playlist.Links.Variants[v].Uri != UriChain{line.Uri}))
                ++v;
            if (v == taken.size() || v >= playlist.Variants.size())
                continue;
            taken[v] = true;
            const InitFile* video = VideoOf(playlist.Variants[v].first);
            if (!video)
                continue;
            const std::string before = text.substr(std::size_t(line.Offset), std::size_t(line.Length));
            const std::string after =
                AppleLine(before, {*video->After.Used, TransferOf(*video), video->Before.Dolby,
                                   CodecsFor(playlist, text, before, playlist.Variants[v].first, *video)});
            whole.Text += text.substr(copied, std::size_t(line.Offset) - copied) + after;
            copied = std::size_t(line.Offset + line.Length);
            if (after != before)
                whole.Lines.push_back({before, after});
        }
        if (whole.Lines.empty())
            return std::nullopt;
        whole.Text += text.substr(copied);
        return whole;
    }

    // A playlist's codes values as regions of their own, each code that
    // changes a field of them.
    std::optional<FileWrite> PlaylistWrite(std::size_t p)
    {
        const PlaylistFile& playlist = playlists_[p];
        FileWrite write{playlist.Path, files_.at(playlist.Path).get(), {}, {}};
        write.Image.Layout.Name = "playlist"; // its Format stays unset: the write steps never ask one
        if (const auto apple = AppleText(p)) {
            write.Image.Read.push_back({0, playlist.Bytes});
            write.Wanted.push_back({0, {apple->Text.begin(), apple->Text.end()}});
            write.Whole = true;
            return write;
        }
        for (const auto& [value, after] : Values(playlist)) {
            if (after == value->Text)
                continue;
            write.Image.Read.push_back({value->Offset, {value->Text.begin(), value->Text.end()}});
            write.Wanted.push_back({value->Offset, {after.begin(), after.end()}});
            for (const CodecsElement& e : CodecsElements(value->Text)) {
                if (e.Code.size() != 4 || after.compare(e.At, 4, e.Code) == 0)
                    continue;
                const CodeField field{value->Offset + e.At, CodeAt(write.Image.Read.back().Bytes, e.At)};
                if (!write.Image.Layout.Used)
                    write.Image.Layout.Used = field;
                else
                    write.Image.Layout.UsedAlso.push_back(field);
            }
        }
        if (write.Wanted.empty())
            return std::nullopt;
        return write;
    }

    const PackageChange& change_;
    Access access_;
    bool lenient_;
    bool passedOver_ = false; // a reference could not be followed
    std::string root_;
    std::map<std::string, BaseFolder> bases_; // by root
    std::map<std::string, std::unique_ptr<File>> files_;
    std::vector<PlaylistFile> playlists_;
    std::vector<InitFile> inits_;
    std::uint64_t mediaRead_ = 0;
};

bool Differs(const FileWrite& write)
{
    for (std::size_t i = 0; i < write.Wanted.size(); ++i)
        if (write.Wanted[i].Bytes != write.Image.Read[i].Bytes)
            return true;
    return false;
}

// The failure of one file's write, with the files of the package already written.
Failure PartlyWritten(Failure failure, const std::vector<std::string>& written)
{
    if (written.empty())
        return failure;
    std::string names;
    for (const std::string& path : written)
        names += (names.empty() ? "" : ", ") + path;
    failure.Reason = Say(SentenceId::PackagePartlyWritten, {failure.Reason, Literal(names)});
    failure.Changed = true;
    return failure;
}

// A file found changed by another program just before its write: the files
// of the package already written get their old bytes back, so that the
// package stays whole; told as written where that cannot be done.
Failure ChangedBeforeWrite(Failure failure, const std::vector<FileWrite>& writes,
                           const std::vector<std::string>& written)
{
    if (written.empty()) {
        failure.Reason = Say(SentenceId::PackageWhole, {failure.Reason});
        return failure;
    }
    std::string names;
    for (std::size_t i = written.size(); i-- > 0;) {
        const FileWrite& w = writes[i];
        if (!UndoChange({w.Path, w.Read, w.Runs(), {}, false}, false))
            return PartlyWritten(failure, written);
        names = w.Path + (names.empty() ? "" : ", ") + names;
    }
    failure.Reason = Say(SentenceId::PackagePutBack, {failure.Reason, Literal(names)});
    return failure;
}

// A text whose length changes: written from its first byte, then cut to its
// new length, its length checked before the read-back.
Result<Written> WriteWhole(const FileWrite& w)
{
    Written written{w.Runs(), {}};
    const auto& text = w.Wanted.front().Bytes;
    Status done = w.Handle->WriteAt(0, text);
    const bool wrote = bool(done);
    if (done && text.size() < w.Image.Read.front().Bytes.size())
        done = w.Handle->SetLength(text.size());
    if (done)
        done = w.Handle->Restat();
    if (done && w.Handle->Identity().Size != text.size())
        done = Fail(FailureKind::IoError, Say(SentenceId::ReadBackDiffers), true);
    if (!done) {
        Failure failure = done.Error();
        failure.Changed = failure.Changed || wrote;
        return During(failure, FailureStep::Write, w.Path);
    }
    written.Identity = w.Handle->Identity();
    return written;
}

// Journal, write, sync and read back each file in turn, each found still as
// read first, and all of them before the first is journaled. A write that
// fails part-way is told with the files already written, which the journal
// can put back.
Status WriteAll(std::vector<FileWrite>& writes, const PackageChange& change, PackageOutcome& outcome)
{
    for (FileWrite& w : writes)
        if (auto still = StillAsRead(*w.Handle, w.Read, w.Runs(), w.Path); !still)
            return ChangedBeforeWrite(still.Error(), writes, {});
    for (FileWrite& w : writes) {
        const HeaderLayout& layout = w.Image.Layout;
        const std::vector<RunChange> runs = w.Runs();
        Status done = Done{};
        if (change.Approve)
            done = change.Approve(w.Path, w.Read, runs);
        if (!done)
            done = During(done.Error(), FailureStep::Write, w.Path);
        else if (auto still = StillAsRead(*w.Handle, w.Read, runs, w.Path); !still)
            return ChangedBeforeWrite(still.Error(), writes, outcome.Written);
        Result<Written> written = !done     ? Result<Written>(done.Error())
                                  : w.Whole ? WriteWhole(w)
                                            : WriteChanges(*w.Handle, w.Image.Read, w.Wanted, layout, w.Path);
        if (written)
            done = FinishWrite(*w.Handle, w.Wanted, *written, layout, w.Path);
        else
            done = written.Error();
        if (!done)
            return PartlyWritten(done.Error(), outcome.Written);
        outcome.Written.push_back(w.Path);
    }
    return Done{};
}

} // namespace

Result<std::optional<NewCodes>> CodesOfPlan(const PlayerPlan& plan)
{
    switch (plan.Verdict) {
    case PlayerOutcome::Change:
        return std::optional(plan.Codes);
    case PlayerOutcome::Right:
        return std::optional<NewCodes>();
    case PlayerOutcome::Skip:
    case PlayerOutcome::Refuse:
        break;
    }
    return Fail(FailureKind::BadCode, plan.Reason);
}

Result<PackageNames> NamesOf(const std::string& playlist)
{
    PackageChange look;
    PackageWalk walk(look, Access::Read, true);
    if (auto walked = walk.Walk({playlist}); !walked)
        return walked.Error();
    return walk.Names();
}

Result<PackageOutcome> ChangePackage(const std::vector<std::string>& playlists, const PackageChange& change)
{
    const Access access = !change.DryRun ? Access::Write : change.JustLook ? Access::Read : Access::AsIfWriting;
    const std::string& shown = playlists.front();
    const FailureStep step = change.JustLook ? FailureStep::Open : FailureStep::Store;
    PackageWalk walk(change, access);
    if (auto walked = walk.Walk(playlists); !walked)
        return walked.Error().Path.empty() ? During(walked.Error(), step, shown) : walked.Error();
    if (auto loaded = walk.Load(); !loaded)
        return During(loaded.Error(), step, shown);
    PackageOutcome outcome = walk.Outcome();
    if (change.CountSize)
        outcome.PackageSize = walk.Size();
    auto writes = walk.Writes();
    writes.erase(std::remove_if(writes.begin(), writes.end(), [](const FileWrite& w) { return !Differs(w); }),
                 writes.end());
    if (writes.empty())
        return outcome;
    for (const FileWrite& w : writes)
        for (const RunChange& run : w.Runs())
            outcome.BytesToWrite += run.New.size();
    outcome.Action = PatchAction::WouldChange;
    if (change.DryRun)
        return outcome;
    if (auto written = WriteAll(writes, change, outcome); !written)
        return written.Error();
    outcome.Action = PatchAction::Changed;
    return outcome;
}

} // namespace velmora

#pragma once
// The sentences a failure is told in: each by its id, its English template
// in one table, and its parameters set where the failure is made. The front
// ends render the same words: the CLI in English, the window in the user's
// language with the templates translated.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

enum class SentenceId : std::uint16_t {
    Text, // the words themselves, never translated: a code, a tag, a number, a free reason
    Name, // a file name, as the front end shows names

    // What was being done when the failure was met; %1 is the file's name.
    HeadOpen,
    HeadOpenAgain,
    HeadStore,
    HeadCheck,
    HeadReadAgain,
    HeadWrite,
    HeadReadBack,
    HeadRepair,
    HeadRepairCheck,
    // Whether the file changed, and how a reason reads.
    Unchanged,
    MaybeDamaged,
    WrittenThenCloseFailed,
    NotModified, // the short form at the end of a line of velmora-cli
    ReasonIs,
    OpenAgainToSee,
    AndList,

    // Not a file of ours, and what it is.
    ItIsOther,
    NotAvi,
    WebmFile,
    MkvCodecWithoutCode,
    IsPng,
    IsJpeg,
    IsGif,
    IsMpegProgram,
    IsMpegTransport,
    IsRawH264,
    IsWav,
    IsFlac,
    IsMp3,
    IsOggWithoutOgm,
    IsOggTheora,
    IsOggAudio,
    IsOggVorbis,
    IsOggOpus,
    IsOggFlac,
    // Too short, and the parts of a header that may be cut off.
    TooShortForVideo,
    TooShortForPart,
    HeaderReadBound,
    HeaderWalkBound,
    RepairBeyondPrefix,
    MkvTracksTooLong,
    PartAvi,
    PartOgg,
    PartMkv,
    PartMp4,
    WalkChunks, // what a walk counts, as %3 of HeaderWalkBound
    WalkElements,
    WalkPages,
    // The first video frame, and why it cannot be found (%1 of FrameCannotBeFound).
    PartFirstFrame,
    FrameBeyondReads,
    FrameNotBeforeEnd,
    FrameCannotBeFoundBeforeEnd,
    FramePastEnd,
    FrameCompressed,
    FrameLaced,
    FrameCannotBeFound,
    FrameChunkPastList,
    FrameZeroChunk,
    FrameNoVideoList,
    FrameMoviNoFrame,
    FrameNotAvi,
    FrameMoviFirst,
    FrameNoMovi,
    FrameElementDamaged,
    FrameElementPastParent,
    FrameTrackNumber,
    FrameNoVideoTrack,
    FrameBlockDamaged,
    FrameUnknownInCluster,
    FrameNotMkv,
    FrameClusterFirst,
    FrameUnknownInSegment,
    FrameNoBlock,
    FrameNoOggPage,
    FrameNoOgmVideo,
    FrameNoDataPacket,
    CodeDoesNotFitUnread,
    // A damaged AVI chunk, and what is wrong with it (%3 of AviChunkDamaged).
    AviChunkDamaged,
    AviChunkClaims,
    AviChunkTooShort,
    AviNoFormatChunk,
    // The Matroska walk; the phrases in lower case are parameters of MkvDamaged and MkvNotPatchable.
    MkvDamaged,
    MkvElementAt,
    MkvLongId,
    MkvInvalidId,
    MkvLongSize,
    MkvPastParent,
    MkvUnknownSize,
    MkvClaims,
    MkvLongNumber,
    MkvNotSegment,
    MkvNotInSegment,
    MkvPrivateShort,
    MkvBitmapSize,
    MkvRepeats,
    MkvCrcNotFirst,
    MkvCrcSize,
    MkvNotPatchable,
    MkvBeforeTracks,
    MkvSegmentCrc,
    MkvNoCodecId,
    MkvPrivateCompressed,
    EbmlReadVersion,
    EbmlDocType,
    // An Ogg page that cannot be read; what a repair names.
    OggNotOggS,
    OggVersion,
    OggNoSegments,
    RepairOggPage,
    RepairTrackHeader,
    // No video stream.
    AviNoVideo,
    AviNoVideoHas,
    OgmNoVideo,
    MkvNoTracks,
    MkvEndsWithoutTracks,
    MkvNoVideoTrack,
    // Damaged checksums.
    OggPageChecksum,
    OggPageChecksumOther,
    MkvCrc,
    // Codes.
    NotLatin1,
    NoHeaderBuf,
    NoFileOpen,
    // A change whose line the undo journal cannot take.
    JournalRefused, // a change whose journal line could not be written: %1 is why
    // Why the file cannot be opened or written.
    ReadOnly,
    NoReadNoWrite,
    Immutable,
    AppendOnly,
    LockedByOther,
    LeasedByOther,
    WrittenByOtherNow,
    IsFolder,
    NotRegular,
    ZeroByteName,
    ReservedDeviceName,
    NothingWritten,
    FolderNeedsRecursion,
    FolderUnreadable,
    FolderUnreadableToEnd,
    // Changed since it was opened.
    OtherFileNow,
    LengthChanged,
    EarlierApplyTorn,
    HeaderChangedByOther,
    WrittenByOther,
    ChangedSinceLookedAt,
    // The write.
    NotConfirmed,
    ReadBackDiffers,
    // What the user should know once a change is written.
    C2paManifest,
    TimeNotKept,
    // The undo journal, its folder, and putting old bytes back.
    JournalNoPlace,
    JournalNotMade,
    JournalNotOpened,
    JournalNotRead,
    JournalNotWritten,
    JournalNotSynced,
    JournalIsLink,
    JournalNotRegular,
    JournalOthers,
    JournalNotJournal,
    JournalFolderFailed,
    JournalFolderOthers,
    JournalFolderOpen,
    JournalNoneIn,
    JournalNoneToUndo,
    RestoreShorter,
    UndoMissing,
    RestoreNotConfirmed,
    RestoreReadBackDiffers,
    RestoreChangedSince,
    RepairNoRecord,
    RepairNoRecordSuggest,
    // The MP4 walk.
    Mp4Damaged,
    Mp4BoxAt,
    Mp4HeaderCut,
    Mp4HeaderPastParent,
    Mp4SizeZero,
    Mp4SizeBelowHeader,
    Mp4RunsPast,
    Mp4FewerBytes,
    Mp4ShortEnd,
    Mp4TwoBoxes,
    Mp4NoBox,
    Mp4TwoMoov,
    Mp4NoMoov,
    Mp4NoEntry,
    Mp4FewerEntries,
    Mp4NoFrma,
    Mp4TwoFrma,
    Mp4SampleInMoov,
    Mp4SampleDescription,
    Mp4TableCount,
    Mp4ChunkRuns,
    Mp4NoChunk,
    Mp4NoChunkOffset,
    Mp4NoSampleSize,
    Mp4SamplePastEnd,
    Mp4RunOutside,
    Mp4SyncNotAmong,
    Mp4TablesMissing,
    Mp4NalDoesNotFit,
    Mp4NotRead,
    Mp4ReadCap,
    Mp4Compressed,
    Mp4NoVideo,
    Mp4TooManyBoxes,
    Mp4StsdTooBig,
    Mp4FragmentOrder,
    Mp4NoSampleEntry,
    Mp4CodeFixed,
    Mp4CannotBeCoded,
    Mp4TrackCannotBeCoded,
    Mp4TracksCannotBeCoded,
    Mp4CanBecome,
    Mp4CannotChange,
    Mp4CannotBecome,
    Mp4InBandDiffers,
    Mp4SliceNotReached,
    Mp4NotAsRead,
    Mp4ConfigShort,
    Mp4ConfigVersion,
    Mp4ConfigLength3,
    Mp4ConfigCut,
    Mp4ConfigLacks,
    Mp4CodeNotChangeable,
    Mp4NoConfig,
    // A package of playlists and init segments, refused whole.
    PackageAbsoluteUrl,
    PackageOutsideFolder,
    PackageMissing,
    PackageUnreadable,
    PackageTooLarge,
    PackageNotPlaylist,
    PackageCodecsDiffer,
    PackageInitCannot,
    PackageCodecsEscaped,
    PackageWhole,
    PackagePartlyWritten,
    PackagePutBack,
    PackageNoVideo,
    PackageMasterTooLarge,
    PackageLinesGetAttributes,
    // A playlist that is not read, and why (%1 of PlaylistNotRead); an init segment that cannot change.
    PlaylistNotRead,
    PlaylistNoExtm3u,
    PlaylistEmpty,
    PlaylistByteRange,
    PlaylistMapNoUri,
    PlaylistMapRange,
    PlaylistTagCut,
    PlaylistUnquoted,
    PlaylistNoMpd,
    PlaylistTemplate,
    PlaylistInitRange,
    PlaylistNoInit,
    XmlReference,
    XmlUnclosed,
    XmlDoctype,
    XmlOutsideRoot,
    XmlTooDeep,
    XmlTwice,
    PlaylistQuoteOpen,
    InitRangeBeyond,
    InitPastRange,
    InitNotMp4,
    // Players, what a file needs for one, and Dolby Vision by profile.
    PlayerApple,
    PlayerDivx,
    NeedsRemuxTo,
    NeedsReencodeTo,
    NeedsReadableFrame,
    NeedsCodeChangeable,
    DolbyConfigMissing,
    DolbyNoBaseLayer,
    DolbyRefusedBySafari,
    DolbyLosesHdr10,
    DolbyNoBaseLayerFlag,
    DolbyUnknownCompatibility,
    DolbyOtherBase,
    DolbyBoxMended,
    OnlyMarkedComplete,
    // A field the file does not have.
    FieldNotThere,
    TypedFieldMissing,
    // What fields a container has (%2 of FieldNotThere) and what it keeps valid beside the codes.
    AviFields,
    OgmFields,
    MkvFields,
    Mp4Fields,
    OgmChecksums,
    MkvChecksums,
    // Why a file or the journal folder cannot be used, besides the system's own errors.
    JournalFolderNotMade,
    ReplacedBySymlink,
    ReplacedByLink,
    LinkNotFollowed,
    WinLinkNotFollowed,
    FolderOnWayIsLink,
    WinFolderOnWayIsLink,
    NameStepNotTaken,
    WinReadOnly,
    WinSystemFile,
    WinOpenFolderFile,
    WinNoSuchName,
    // The file system's own errors, by errno.
    ErrNoEntry,
    ErrNotDir,
    ErrAccess,
    ErrPerm,
    ErrReadOnlyFs,
    ErrNoSpace,
    ErrQuota,
    ErrIo,
    ErrIsDir,
    ErrNameTooLong,
    ErrLoop,
    ErrBusy,
    ErrTextBusy,
    ErrFileTooBig,
    ErrStale,
    ErrTooManyOpen,
    ErrTooManyOpenInSystem,
    ErrNoMemory,
    ErrNoDeviceOrAddress,
    ErrNoDevice,
    ErrOverflow,
    ErrInvalid,
    ErrNoLocks,
    ErrAgain,
    ErrBadFd,
    ErrTimedOut,
    ErrNotConnected,
    ErrNotSupported,
    ErrInterrupted,
};

// A sentence by its template and the words of its parameters (%1, %2, ...),
// each either words of its own (a template, translated in turn) or a text or
// a name that no translation touches.
struct Sentence {
    SentenceId Id = SentenceId::Text;
    std::string Text; // for Text and Name
    std::vector<Sentence> Args;
};

Sentence Say(SentenceId id, std::vector<Sentence> args = {});
Sentence Literal(std::string text);
Sentence FileName(std::string path);

// The sentence of ours for a system error; strerror's words where we have none.
Sentence ErrnoSentence(int err);

// The context the window's translations of the templates are under.
inline constexpr const char* SentenceContext = "Sentences";

struct SentenceTemplate {
    SentenceId Id;
    const char* English;
};

// Every template, in the order of SentenceId (Text and Name have none).
std::span<const SentenceTemplate> SentenceTemplates();
const char* EnglishTemplate(SentenceId id);

// How a front end words: the text of each template and how a name shows.
// The base is English, with names as they are.
class SentenceLanguage {
public:
    virtual ~SentenceLanguage() = default;
    virtual std::string Template(SentenceId id) const { return EnglishTemplate(id); }
    virtual std::string Name(const std::string& path) const { return path; }
};

// The template's text with each %n replaced by its parameter, rendered in
// turn; a parameter's own text is never searched for %n.
std::string Render(const Sentence& words, const SentenceLanguage& wording = SentenceLanguage{});
// Sentences one after the other, a space between.
std::string RenderAll(const std::vector<Sentence>& sentences, const SentenceLanguage& wording = SentenceLanguage{});

struct Failure; // Result.h

// The sentences a user reads about a failure, made in this one place from
// its step, its reason and whether the file changed: the CLI prints them in
// English, the window renders them with its translations of the templates.
// "Could not open "/a/b.avi"."; none for a failure of no step.
std::optional<Sentence> HeadlineSentence(const Failure& failure);

// The reason as a sentence: "The reason: Permission denied." or the loader's own.
Sentence ReasonSentence(const Failure& failure);

// Whether the file changed: the Unchanged or the MaybeDamaged sentence.
Sentence ChangeSentence(const Failure& failure);

// The reason as it was given, without "The reason:": "Permission denied".
std::string ReasonOf(const Failure& failure, const SentenceLanguage& wording = SentenceLanguage{});

// The whole text of a message box: headline, reason, and whether the file changed.
std::string FailureMessage(const Failure& failure, const SentenceLanguage& wording = SentenceLanguage{});

} // namespace velmora

#include "Words.h"

#include "Result.h"

#include <cassert>
#include <cerrno>
#include <system_error>

// Marks each template for Qt's lupdate, which collects the window's texts to
// translate; in the core it is the text itself.
#define QT_TRANSLATE_NOOP(context, text) text

namespace velmora {

namespace {

using enum WordsId;

// In the order of WordsId. The window translates each under WordsContext,
// with this English text as the source: a change of a template here needs
// the same change in ui/translations.
constexpr WordsTemplate kTemplates[] = {
    {HeadOpen, QT_TRANSLATE_NOOP("FailureWords", "Could not open \"%1\".")},
    {HeadOpenAgain, QT_TRANSLATE_NOOP("FailureWords", "Could not open \"%1\" again to write it.")},
    {HeadStore, QT_TRANSLATE_NOOP("FailureWords", "The codes were not applied to \"%1\".")},
    {HeadCheck,
     QT_TRANSLATE_NOOP("FailureWords", "\"%1\" changed since it was opened, so the codes were not applied.")},
    {HeadReadAgain, QT_TRANSLATE_NOOP("FailureWords", "Could not read \"%1\" again.")},
    {HeadWrite, QT_TRANSLATE_NOOP("FailureWords", "Could not write \"%1\".")},
    {HeadReadBack, QT_TRANSLATE_NOOP("FailureWords", "Could not read back \"%1\".")},
    {HeadRepair, QT_TRANSLATE_NOOP("FailureWords", "Could not repair \"%1\".")},
    {HeadRepairCheck, QT_TRANSLATE_NOOP("FailureWords", "\"%1\" changed since it was looked at.")},
    {Unchanged, QT_TRANSLATE_NOOP("FailureWords", "The file has not been modified.")},
    {MaybeDamaged,
     QT_TRANSLATE_NOOP("FailureWords", "The file may be damaged: it may hold only part of the new header.")},
    {WrittenThenCloseFailed,
     QT_TRANSLATE_NOOP("FailureWords", "The change was written and read back from the storage as meant; the system "
                                       "then reported an error when the file was closed.")},
    {NotModified, QT_TRANSLATE_NOOP("FailureWords", "Not modified.")},
    {ReasonIs, QT_TRANSLATE_NOOP("FailureWords", "The reason: %1.")},
    {OpenAgainToSee, QT_TRANSLATE_NOOP("FailureWords", "Open it again to see its codes.")},
    {AndList, QT_TRANSLATE_NOOP("FailureWords", "%1 and %2")},

    {ItIsOther, QT_TRANSLATE_NOOP("FailureWords", "It is %1; Velmora changes the codes of %2 files only.")},
    {NotAvi, QT_TRANSLATE_NOOP("FailureWords", "It is not an AVI file that can be patched: \"%1\" was expected where "
                                               "the file has %2 at offset %3.")},
    {WebmFile, QT_TRANSLATE_NOOP("FailureWords", "It is a WebM file: its video tracks carry no FourCC.")},
    {MkvCodecWithoutCode, QT_TRANSLATE_NOOP("FailureWords", "Its video track is %1, which carries no FourCC.")},
    // What a file is, as %1 of ItIsOther.
    {IsPng, QT_TRANSLATE_NOOP("FailureWords", "a PNG image")},
    {IsJpeg, QT_TRANSLATE_NOOP("FailureWords", "a JPEG image")},
    {IsGif, QT_TRANSLATE_NOOP("FailureWords", "a GIF image")},
    {IsMp4, QT_TRANSLATE_NOOP("FailureWords", "an MP4 or QuickTime file")},
    {IsMpegProgram, QT_TRANSLATE_NOOP("FailureWords", "an MPEG program stream")},
    {IsMpegTransport, QT_TRANSLATE_NOOP("FailureWords", "an MPEG transport stream")},
    {IsRawH264, QT_TRANSLATE_NOOP("FailureWords", "a raw H.264 video stream")},
    {IsWav, QT_TRANSLATE_NOOP("FailureWords", "a WAV audio file")},
    {IsFlac, QT_TRANSLATE_NOOP("FailureWords", "a FLAC audio file")},
    {IsMp3, QT_TRANSLATE_NOOP("FailureWords", "an MP3 audio file")},
    {IsOggWithoutOgm, QT_TRANSLATE_NOOP("FailureWords", "an Ogg file without an OGM video stream")},
    {IsOggTheora, QT_TRANSLATE_NOOP("FailureWords", "an Ogg Theora video")},
    {IsOggAudio, QT_TRANSLATE_NOOP("FailureWords", "an Ogg audio file")},
    {IsOggVorbis, QT_TRANSLATE_NOOP("FailureWords", "an Ogg Vorbis audio file")},
    {IsOggOpus, QT_TRANSLATE_NOOP("FailureWords", "an Ogg Opus audio file")},
    {IsOggFlac, QT_TRANSLATE_NOOP("FailureWords", "an Ogg FLAC audio file")},

    {TooShortForVideo, QT_TRANSLATE_NOOP("FailureWords", "The file is too short for a video file: it has %1 bytes "
                                                         "where %2 are needed.")},
    {TooShortForPart, QT_TRANSLATE_NOOP("FailureWords", "The file is too short for its %1: it has %2 bytes where %3 "
                                                        "are needed.")},
    {BeyondFirstBytes, QT_TRANSLATE_NOOP("FailureWords", "The end of its %1 lies beyond the first 65536 bytes of the "
                                                         "file.")},
    // The parts of a header, as %1 of TooShortForPart and BeyondFirstBytes.
    {PartAvi, QT_TRANSLATE_NOOP("FailureWords", "AVI header")},
    {PartOgg, QT_TRANSLATE_NOOP("FailureWords", "Ogg stream headers")},
    {PartMkv, QT_TRANSLATE_NOOP("FailureWords", "Matroska header")},

    {AviNoVideo, QT_TRANSLATE_NOOP("FailureWords", "Its header holds no video stream.")},
    {AviNoVideoHas, QT_TRANSLATE_NOOP("FailureWords", "Its header holds no video stream: it has the streams %1.")},
    {OgmNoVideo, QT_TRANSLATE_NOOP("FailureWords", "No OGM video stream header is among its first Ogg pages.")},
    {MkvNoTracks, QT_TRANSLATE_NOOP("FailureWords", "Its Segment holds no Tracks element.")},
    {MkvEndsWithoutTracks, QT_TRANSLATE_NOOP("FailureWords", "Its Segment ends without a Tracks element.")},
    {MkvNoVideoTrack, QT_TRANSLATE_NOOP("FailureWords", "Its Tracks element holds no video track.")},

    {OggPageChecksum, QT_TRANSLATE_NOOP("FailureWords", "Its Ogg page at offset %1 is damaged: the page checksum "
                                                        "does not match. If an apply of Velmora was cut short, "
                                                        "`velmora-cli repair` can make the page valid again.")},
    {OggPageChecksumOther, QT_TRANSLATE_NOOP("FailureWords", "Its Ogg page at offset %1 is damaged: the page "
                                                             "checksum does not match.")},
    {MkvCrc, QT_TRANSLATE_NOOP("FailureWords", "Its Matroska header is damaged: the CRC-32 stored at offset %1 does "
                                               "not match the data it covers. If an apply of Velmora was cut short, "
                                               "`velmora-cli repair` can make it valid again.")},

    {NotLatin1, QT_TRANSLATE_NOOP("FailureWords", "The code \"%1\" has a character that a code cannot hold: only "
                                                  "ISO-8859-1 (Latin-1) characters can be stored.")},
    {NoHeaderBuf, QT_TRANSLATE_NOOP("FailureWords", "No header buffer is allocated.")},
    {NoFileOpen, QT_TRANSLATE_NOOP("FailureWords", "No file is open.")},
    {JournalRefused,
     QT_TRANSLATE_NOOP("FailureWords", "The undo journal could not take its line (%1). `velmora-cli set "
                                       "--no-journal` changes the codes without one.")},

    {ReadOnly, QT_TRANSLATE_NOOP("FailureWords", "it is read-only (`chmod u+w` on it, or its Permissions in a file "
                                                 "manager, make it writable)")},
    {Immutable, QT_TRANSLATE_NOOP("FailureWords", "it is marked immutable (as root, `chattr -i` lifts that)")},
    {AppendOnly, QT_TRANSLATE_NOOP("FailureWords", "it is marked append-only (as root, `chattr -a` lifts that)")},
    {LockedByOther, QT_TRANSLATE_NOOP("FailureWords", "another program has it locked")},
    {LeasedByOther, QT_TRANSLATE_NOOP("FailureWords", "another program is using the file")},
    {WrittenByOtherNow, QT_TRANSLATE_NOOP("FailureWords", "another program is writing to this file")},
    {IsFolder, QT_TRANSLATE_NOOP("FailureWords", "it is a folder, not a file")},
    {NotRegular, QT_TRANSLATE_NOOP("FailureWords", "it is not a regular file")},
    {ZeroByteName, QT_TRANSLATE_NOOP("FailureWords", "the name holds a zero byte, which no file name can")},
    {ReservedDeviceName, QT_TRANSLATE_NOOP("FailureWords", "the name is a reserved device name on Windows (CON, "
                                                           "PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any "
                                                           "extension); rename the file to work on it")},
    {NothingWritten, QT_TRANSLATE_NOOP("FailureWords", "nothing more could be written")},
    {FolderNeedsRecursion, QT_TRANSLATE_NOOP("FailureWords", "it is a folder; give -r to work on the files in it")},
    {FolderUnreadable, QT_TRANSLATE_NOOP("FailureWords", "the folder could not be read: %1")},
    {FolderUnreadableToEnd, QT_TRANSLATE_NOOP("FailureWords", "the folder could not be read to its end: %1")},

    {OtherFileNow, QT_TRANSLATE_NOOP("FailureWords", "Another file now has its name.")},
    {LengthChanged, QT_TRANSLATE_NOOP("FailureWords", "Its length is not what it was.")},
    {EarlierApplyTorn, QT_TRANSLATE_NOOP("FailureWords", "An earlier apply of Velmora stopped part-way, so its header "
                                                         "may be only partly written.")},
    {HeaderChangedByOther, QT_TRANSLATE_NOOP("FailureWords", "Another program changed its header.")},
    {WrittenByOther, QT_TRANSLATE_NOOP("FailureWords", "Another program wrote to it.")},
    {ChangedSinceLookedAt, QT_TRANSLATE_NOOP("FailureWords", "Its header changed since it was looked at, so it was "
                                                             "not repaired.")},

    {NotConfirmed, QT_TRANSLATE_NOOP("FailureWords", "The system could not confirm that the new header reached the "
                                                     "disk. %1")},
    {ReadBackDiffers, QT_TRANSLATE_NOOP("FailureWords", "The header read back is not the header that was written.")},

    // The system's errors in the words the C library gives them in English,
    // so that what velmora-cli prints stays as it was; the window translates them.
    {ErrNoEntry, QT_TRANSLATE_NOOP("FailureWords", "No such file or directory")},
    {ErrNotDir, QT_TRANSLATE_NOOP("FailureWords", "Not a directory")},
    {ErrAccess, QT_TRANSLATE_NOOP("FailureWords", "Permission denied")},
    {ErrPerm, QT_TRANSLATE_NOOP("FailureWords", "Operation not permitted")},
    {ErrReadOnlyFs, QT_TRANSLATE_NOOP("FailureWords", "Read-only file system")},
    {ErrNoSpace, QT_TRANSLATE_NOOP("FailureWords", "No space left on device")},
    {ErrQuota, QT_TRANSLATE_NOOP("FailureWords", "Disk quota exceeded")},
    {ErrIo, QT_TRANSLATE_NOOP("FailureWords", "Input/output error")},
    {ErrIsDir, QT_TRANSLATE_NOOP("FailureWords", "Is a directory")},
    {ErrNameTooLong, QT_TRANSLATE_NOOP("FailureWords", "File name too long")},
    {ErrLoop, QT_TRANSLATE_NOOP("FailureWords", "Too many levels of symbolic links")},
    {ErrBusy, QT_TRANSLATE_NOOP("FailureWords", "Device or resource busy")},
    {ErrTextBusy, QT_TRANSLATE_NOOP("FailureWords", "Text file busy")},
    {ErrFileTooBig, QT_TRANSLATE_NOOP("FailureWords", "File too large")},
    {ErrStale, QT_TRANSLATE_NOOP("FailureWords", "Stale file handle")},
    {ErrTooManyOpen, QT_TRANSLATE_NOOP("FailureWords", "Too many open files")},
    {ErrTooManyOpenInSystem, QT_TRANSLATE_NOOP("FailureWords", "Too many open files in system")},
    {ErrNoMemory, QT_TRANSLATE_NOOP("FailureWords", "Cannot allocate memory")},
    {ErrNoDeviceOrAddress, QT_TRANSLATE_NOOP("FailureWords", "No such device or address")},
    {ErrNoDevice, QT_TRANSLATE_NOOP("FailureWords", "No such device")},
    {ErrOverflow, QT_TRANSLATE_NOOP("FailureWords", "Value too large for defined data type")},
    {ErrInvalid, QT_TRANSLATE_NOOP("FailureWords", "Invalid argument")},
    {ErrNoLocks, QT_TRANSLATE_NOOP("FailureWords", "No locks available")},
    {ErrAgain, QT_TRANSLATE_NOOP("FailureWords", "Resource temporarily unavailable")},
    {ErrBadFd, QT_TRANSLATE_NOOP("FailureWords", "Bad file descriptor")},
    {ErrTimedOut, QT_TRANSLATE_NOOP("FailureWords", "Connection timed out")},
    {ErrNotConnected, QT_TRANSLATE_NOOP("FailureWords", "Transport endpoint is not connected")},
    {ErrNotSupported, QT_TRANSLATE_NOOP("FailureWords", "Operation not supported")},
    {ErrInterrupted, QT_TRANSLATE_NOOP("FailureWords", "Interrupted system call")},

    {PlayerApple, QT_TRANSLATE_NOOP("FailureWords", "Apple devices")},
    {PlayerDivx, QT_TRANSLATE_NOOP("FailureWords", "DivX players")},
    {PlanRemuxToMp4, QT_TRANSLATE_NOOP("FailureWords", "a remux to MP4")},
    {PlanRemuxToAvi, QT_TRANSLATE_NOOP("FailureWords", "a remux to AVI")},
    {PlanNotForApple, QT_TRANSLATE_NOOP("FailureWords", "%1 is not a code Apple devices play, and no code of its "
                                                        "family is")},
    {PlanNotMpeg4Part2, QT_TRANSLATE_NOOP("FailureWords", "DivX players play MPEG-4 Part 2, and this stream is %1")},
    {PlanNoVideoCode, QT_TRANSLATE_NOOP("FailureWords", "the file has no used code to change")},
};

constexpr std::size_t kFirstTemplate = std::size_t(HeadOpen);

constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(kTemplates); ++i)
        if (std::size_t(kTemplates[i].Id) != kFirstTemplate + i)
            return false;
    return std::size_t(PlanNoVideoCode) + 1 == kFirstTemplate + std::size(kTemplates);
}
static_assert(InOrder(), "one template per WordsId, in its order");

struct ErrnoRow {
    int Err;
    WordsId Id;
};

constexpr ErrnoRow kErrnos[] = {
    {ENOENT, ErrNoEntry},
    {ENOTDIR, ErrNotDir},
    {EACCES, ErrAccess},
    {EPERM, ErrPerm},
    {EROFS, ErrReadOnlyFs},
    {ENOSPC, ErrNoSpace},
#ifdef EDQUOT // not in Windows' C library
    {EDQUOT, ErrQuota},
#endif
    {EIO, ErrIo},
    {EISDIR, ErrIsDir},
    {ENAMETOOLONG, ErrNameTooLong},
    {ELOOP, ErrLoop},
    {EBUSY, ErrBusy},
    {ETXTBSY, ErrTextBusy},
    {EFBIG, ErrFileTooBig},
#ifdef ESTALE
    {ESTALE, ErrStale},
#endif
    {EMFILE, ErrTooManyOpen},
    {ENFILE, ErrTooManyOpenInSystem},
    {ENOMEM, ErrNoMemory},
    {ENXIO, ErrNoDeviceOrAddress},
    {ENODEV, ErrNoDevice},
    {EOVERFLOW, ErrOverflow},
    {EINVAL, ErrInvalid},
    {ENOLCK, ErrNoLocks},
    {EAGAIN, ErrAgain},
    {EBADF, ErrBadFd},
    {ETIMEDOUT, ErrTimedOut},
    {ENOTCONN, ErrNotConnected},
    {EOPNOTSUPP, ErrNotSupported},
    {EINTR, ErrInterrupted},
};

// The parameter for `%n` at `at`, or none where `at` starts no %1 to %9.
const Words* ParameterAt(const Words& words, const std::string& text, std::size_t at)
{
    if (text[at] != '%' || at + 1 >= text.size() || text[at + 1] < '1' || text[at + 1] > '9')
        return nullptr;
    const std::size_t n = std::size_t(text[at + 1] - '1');
    return n < words.Args.size() ? &words.Args[n] : nullptr;
}

} // namespace

Words Say(WordsId id, std::vector<Words> args) { return Words{id, {}, std::move(args)}; }

Words Literal(std::string text) { return Words{WordsId::Text, std::move(text), {}}; }

Words FileName(std::string path) { return Words{WordsId::Name, std::move(path), {}}; }

Words ErrnoWords(int err)
{
    for (const ErrnoRow& row : kErrnos)
        if (row.Err == err)
            return Say(row.Id);
    return Literal(std::generic_category().message(err));
}

std::span<const WordsTemplate> WordsTemplates() { return kTemplates; }

const char* EnglishTemplate(WordsId id)
{
    assert(std::size_t(id) >= kFirstTemplate);
    return kTemplates[std::size_t(id) - kFirstTemplate].English;
}

std::string Render(const Words& words, const Wording& wording)
{
    if (words.Id == WordsId::Text)
        return words.Text;
    if (words.Id == WordsId::Name)
        return wording.Name(words.Text);
    const std::string text = wording.Template(words.Id);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const Words* arg = ParameterAt(words, text, i)) {
            out += Render(*arg, wording);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Failures as sentences.
namespace {

WordsId HeadlineOf(FailureStep step)
{
    switch (step) {
    case FailureStep::None:
    case FailureStep::Open:
        return WordsId::HeadOpen;
    case FailureStep::OpenAgain:
        return WordsId::HeadOpenAgain;
    case FailureStep::Store:
        return WordsId::HeadStore;
    case FailureStep::Check:
        return WordsId::HeadCheck;
    case FailureStep::ReadAgain:
        return WordsId::HeadReadAgain;
    case FailureStep::Write:
        return WordsId::HeadWrite;
    case FailureStep::ReadBack:
        return WordsId::HeadReadBack;
    case FailureStep::Repair:
        return WordsId::HeadRepair;
    case FailureStep::RepairCheck:
        return WordsId::HeadRepairCheck;
    }
    return WordsId::HeadOpen;
}

} // namespace

std::optional<Words> HeadlineWords(const Failure& failure)
{
    if (failure.Step == FailureStep::None)
        return std::nullopt;
    return Say(HeadlineOf(failure.Step), {FileName(failure.Path)});
}

Words ReasonSentence(const Failure& failure)
{
    return failure.FromSystem ? Say(WordsId::ReasonIs, {failure.Reason}) : failure.Reason;
}

Words ChangeSentence(const Failure& failure)
{
    if (failure.Changed && failure.Verified)
        return Say(WordsId::WrittenThenCloseFailed);
    return Say(failure.Changed ? WordsId::MaybeDamaged : WordsId::Unchanged);
}

std::string ReasonOf(const Failure& failure, const Wording& wording) { return Render(failure.Reason, wording); }

std::string FailureMessage(const Failure& failure, const Wording& wording)
{
    std::string text;
    if (const auto headline = HeadlineWords(failure))
        text = Render(*headline, wording) + "\n\n";
    text += Render(ReasonSentence(failure), wording);
    if (failure.Step == FailureStep::Check)
        text += " " + Render(Say(WordsId::OpenAgainToSee), wording);
    return text + "\n\n" + Render(ChangeSentence(failure), wording);
}

} // namespace velmora

#include "Sentences.h"

#include "Result.h"

#include <cassert>
#include <cerrno>
#include <system_error>

// Marks each template for Qt's lupdate, which collects the window's texts to
// translate; in the core it is the text itself.
#define QT_TRANSLATE_NOOP(context, text) text

namespace velmora {

namespace {

using enum SentenceId;

// In the order of SentenceId. The window translates each under SentenceContext,
// with this English text as the source: a change of a template here needs
// the same change in ui/translations.
constexpr SentenceTemplate kTemplates[] = {
    {HeadOpen, QT_TRANSLATE_NOOP("Sentences", "Could not open \"%1\".")},
    {HeadOpenAgain, QT_TRANSLATE_NOOP("Sentences", "Could not open \"%1\" again to write it.")},
    {HeadStore, QT_TRANSLATE_NOOP("Sentences", "The codes were not applied to \"%1\".")},
    {HeadCheck, QT_TRANSLATE_NOOP("Sentences", "\"%1\" changed since it was opened, so the codes were not applied.")},
    {HeadReadAgain, QT_TRANSLATE_NOOP("Sentences", "Could not read \"%1\" again.")},
    {HeadWrite, QT_TRANSLATE_NOOP("Sentences", "Could not write \"%1\".")},
    {HeadReadBack, QT_TRANSLATE_NOOP("Sentences", "Could not read back \"%1\".")},
    {HeadRepair, QT_TRANSLATE_NOOP("Sentences", "Could not repair \"%1\".")},
    {HeadRepairCheck, QT_TRANSLATE_NOOP("Sentences", "\"%1\" changed since it was looked at.")},
    {Unchanged, QT_TRANSLATE_NOOP("Sentences", "The file has not been modified.")},
    {MaybeDamaged, QT_TRANSLATE_NOOP("Sentences", "The file may be damaged: it may hold only part of the new header.")},
    {WrittenThenCloseFailed,
     QT_TRANSLATE_NOOP("Sentences", "The change was written and read back from the storage as meant; the system "
                                    "then reported an error when the file was closed.")},
    {NotModified, QT_TRANSLATE_NOOP("Sentences", "Not modified.")},
    {ReasonIs, QT_TRANSLATE_NOOP("Sentences", "The reason: %1.")},
    {OpenAgainToSee, QT_TRANSLATE_NOOP("Sentences", "Open it again to see its codes.")},
    {AndList, QT_TRANSLATE_NOOP("Sentences", "%1 and %2")},

    {ItIsOther, QT_TRANSLATE_NOOP("Sentences", "It is %1; Velmora changes the codes of %2 files only.")},
    {NotAvi, QT_TRANSLATE_NOOP("Sentences", "It is not an AVI file that can be patched: \"%1\" was expected where "
                                            "the file has %2 at offset %3.")},
    {WebmFile, QT_TRANSLATE_NOOP("Sentences", "It is a WebM file: its video tracks carry no FourCC.")},
    {MkvCodecWithoutCode, QT_TRANSLATE_NOOP("Sentences", "Its video track is %1, which carries no FourCC.")},
    // What a file is, as %1 of ItIsOther.
    {IsPng, QT_TRANSLATE_NOOP("Sentences", "a PNG image")},
    {IsJpeg, QT_TRANSLATE_NOOP("Sentences", "a JPEG image")},
    {IsGif, QT_TRANSLATE_NOOP("Sentences", "a GIF image")},
    {IsMpegProgram, QT_TRANSLATE_NOOP("Sentences", "an MPEG program stream")},
    {IsMpegTransport, QT_TRANSLATE_NOOP("Sentences", "an MPEG transport stream")},
    {IsRawH264, QT_TRANSLATE_NOOP("Sentences", "a raw H.264 video stream")},
    {IsWav, QT_TRANSLATE_NOOP("Sentences", "a WAV audio file")},
    {IsFlac, QT_TRANSLATE_NOOP("Sentences", "a FLAC audio file")},
    {IsMp3, QT_TRANSLATE_NOOP("Sentences", "an MP3 audio file")},
    {IsOggWithoutOgm, QT_TRANSLATE_NOOP("Sentences", "an Ogg file without an OGM video stream")},
    {IsOggTheora, QT_TRANSLATE_NOOP("Sentences", "an Ogg Theora video")},
    {IsOggAudio, QT_TRANSLATE_NOOP("Sentences", "an Ogg audio file")},
    {IsOggVorbis, QT_TRANSLATE_NOOP("Sentences", "an Ogg Vorbis audio file")},
    {IsOggOpus, QT_TRANSLATE_NOOP("Sentences", "an Ogg Opus audio file")},
    {IsOggFlac, QT_TRANSLATE_NOOP("Sentences", "an Ogg FLAC audio file")},

    {TooShortForVideo, QT_TRANSLATE_NOOP("Sentences", "The file is too short for a video file: it has %1 bytes "
                                                      "where %2 are needed.")},
    {TooShortForPart, QT_TRANSLATE_NOOP("Sentences", "The file is too short for its %1: it has %2 bytes where %3 "
                                                     "are needed.")},
    {HeaderReadBound, QT_TRANSLATE_NOOP("Sentences", "Its %1 would need more than %2 bytes read beyond the "
                                                     "first 65536 of the file, more than Velmora reads.")},
    {HeaderWalkBound, QT_TRANSLATE_NOOP("Sentences", "Its video stream's header is not within the first %2 %3 "
                                                     "of its %1; Velmora walks no further.")},
    {RepairBeyondPrefix, QT_TRANSLATE_NOOP("Sentences", "Its checksum at offset %1 lies apart from the "
                                                        "header's first bytes, where repair does not mend.")},
    {MkvTracksTooLong, QT_TRANSLATE_NOOP("Sentences", "A CRC-32 covers its Tracks element of %1 bytes, more "
                                                      "than the %2 that Velmora reads at once to check it.")},
    // The parts of a header, as %1 of TooShortForPart, HeaderReadBound and HeaderWalkBound.
    {PartAvi, QT_TRANSLATE_NOOP("Sentences", "AVI header")},
    {PartOgg, QT_TRANSLATE_NOOP("Sentences", "Ogg stream headers")},
    {PartMkv, QT_TRANSLATE_NOOP("Sentences", "Matroska header")},
    {PartMp4, QT_TRANSLATE_NOOP("Sentences", "MP4 header")},
    {WalkChunks, QT_TRANSLATE_NOOP("Sentences", "chunks")},
    {WalkElements, QT_TRANSLATE_NOOP("Sentences", "elements")},
    {WalkPages, QT_TRANSLATE_NOOP("Sentences", "Ogg pages")},

    {PartFirstFrame, QT_TRANSLATE_NOOP("Sentences", "first video frame")},
    {FrameBeyondReads,
     QT_TRANSLATE_NOOP("Sentences", "Its first video frame lies beyond the headers that are read to find it.")},
    {FrameNotBeforeEnd, QT_TRANSLATE_NOOP("Sentences", "Its first video frame is not found before the file ends.")},
    {FrameCannotBeFoundBeforeEnd,
     QT_TRANSLATE_NOOP("Sentences", "Its first video frame cannot be found before the file ends.")},
    {FramePastEnd, QT_TRANSLATE_NOOP("Sentences", "Its first video frame lies past the end of the file.")},
    {FrameCompressed, QT_TRANSLATE_NOOP("Sentences", "Its first video frame is stored compressed or encrypted.")},
    {FrameLaced, QT_TRANSLATE_NOOP("Sentences", "Its first video frame is in a laced block.")},
    {FrameCannotBeFound, QT_TRANSLATE_NOOP("Sentences", "Its first video frame cannot be found: %1.")},
    {FrameChunkPastList, QT_TRANSLATE_NOOP("Sentences", "the chunk at offset %1 runs past its list")},
    {FrameZeroChunk, QT_TRANSLATE_NOOP("Sentences", "zero bytes stand where a chunk begins at offset %1")},
    {FrameNoVideoList, QT_TRANSLATE_NOOP("Sentences", "no stream list is of a video stream")},
    {FrameMoviNoFrame, QT_TRANSLATE_NOOP("Sentences", "LIST movi holds no frame of the video stream")},
    {FrameNotAvi, QT_TRANSLATE_NOOP("Sentences", "it is not an AVI file")},
    {FrameMoviFirst, QT_TRANSLATE_NOOP("Sentences", "LIST movi comes before the stream headers")},
    {FrameNoMovi, QT_TRANSLATE_NOOP("Sentences", "the file has no LIST movi")},
    {FrameElementDamaged, QT_TRANSLATE_NOOP("Sentences", "the element at offset %1 is damaged")},
    {FrameElementPastParent, QT_TRANSLATE_NOOP("Sentences", "the element at offset %1 runs past its parent")},
    {FrameTrackNumber, QT_TRANSLATE_NOOP("Sentences", "a number of its track is damaged")},
    {FrameNoVideoTrack, QT_TRANSLATE_NOOP("Sentences", "Tracks holds no video track")},
    {FrameBlockDamaged, QT_TRANSLATE_NOOP("Sentences", "a block is damaged")},
    {FrameUnknownInCluster, QT_TRANSLATE_NOOP("Sentences", "an element of unknown size is in a Cluster")},
    {FrameNotMkv, QT_TRANSLATE_NOOP("Sentences", "it is not a Matroska file")},
    {FrameClusterFirst, QT_TRANSLATE_NOOP("Sentences", "a Cluster comes before Tracks")},
    {FrameUnknownInSegment, QT_TRANSLATE_NOOP("Sentences", "an element of unknown size is in the Segment")},
    {FrameNoBlock, QT_TRANSLATE_NOOP("Sentences", "no block of the video track is in the Segment")},
    {FrameNoOggPage, QT_TRANSLATE_NOOP("Sentences", "no Ogg page begins at offset %1")},
    {FrameNoOgmVideo, QT_TRANSLATE_NOOP("Sentences", "no OGM video stream begins the file")},
    {FrameNoDataPacket, QT_TRANSLATE_NOOP("Sentences", "the video stream has no data packet")},
    {CodeDoesNotFitUnread,
     QT_TRANSLATE_NOOP("Sentences", "%1 What the stream is cannot be told, and the code %2 names %3, not the family "
                                    "of the code the file holds: players might not decode it.")},
    {AviChunkDamaged, QT_TRANSLATE_NOOP("Sentences", "Its header is damaged: the chunk %1 at offset %2 %3.")},
    {AviChunkClaims, QT_TRANSLATE_NOOP("Sentences", "claims %1 bytes, more than its list holds")},
    {AviChunkTooShort, QT_TRANSLATE_NOOP("Sentences", "is too short")},
    {AviNoFormatChunk, QT_TRANSLATE_NOOP("Sentences", "has a video stream header but no format chunk after it")},
    {MkvDamaged, QT_TRANSLATE_NOOP("Sentences", "Its Matroska header is damaged: %1.")},
    {MkvElementAt, QT_TRANSLATE_NOOP("Sentences", "the %1 element at offset %2")},
    {MkvLongId, QT_TRANSLATE_NOOP("Sentences", "the element at offset %1 has an ID longer than %2 bytes")},
    {MkvInvalidId, QT_TRANSLATE_NOOP("Sentences", "the element at offset %1 has the invalid ID %2")},
    {MkvLongSize, QT_TRANSLATE_NOOP("Sentences", "the element size at offset %1 is longer than %2 bytes")},
    {MkvPastParent, QT_TRANSLATE_NOOP("Sentences", "%1 runs past the end of its parent")},
    {MkvUnknownSize, QT_TRANSLATE_NOOP("Sentences", "%1 has an unknown size, where its end must be known")},
    {MkvClaims, QT_TRANSLATE_NOOP("Sentences", "%1 claims %2 bytes, more than its parent holds")},
    {MkvLongNumber, QT_TRANSLATE_NOOP("Sentences", "%1 holds a number of %2 bytes, more than 8")},
    {MkvNotSegment, QT_TRANSLATE_NOOP("Sentences", "%1 follows the EBML header, where a Segment belongs")},
    {MkvNotInSegment, QT_TRANSLATE_NOOP("Sentences", "%1 is no element that a Segment holds")},
    {MkvPrivateShort,
     QT_TRANSLATE_NOOP("Sentences",
                       "the CodecPrivate of its %1 video track holds %2 bytes, fewer than the 40 of a bitmap header")},
    {MkvBitmapSize,
     QT_TRANSLATE_NOOP("Sentences", "the bitmap header of its video track gives its size as %1 bytes, fewer than 40")},
    {MkvRepeats, QT_TRANSLATE_NOOP("Sentences", "%1 repeats an element that its parent holds once")},
    {MkvCrcNotFirst, QT_TRANSLATE_NOOP("Sentences", "%1 is not the first element of its parent")},
    {MkvCrcSize, QT_TRANSLATE_NOOP("Sentences", "%1 holds %2 bytes, not 4")},
    {MkvNotPatchable, QT_TRANSLATE_NOOP("Sentences", "It is a Matroska file that cannot be patched: %1.")},
    {MkvBeforeTracks, QT_TRANSLATE_NOOP("Sentences", "%1 comes before its Tracks element")},
    {MkvSegmentCrc,
     QT_TRANSLATE_NOOP("Sentences",
                       "a CRC-32 element covers its whole Segment, which lies beyond the part that is read")},
    {MkvNoCodecId, QT_TRANSLATE_NOOP("Sentences", "Its video track has no codec ID, so it carries no FourCC.")},
    {MkvPrivateCompressed,
     QT_TRANSLATE_NOOP("Sentences", "The codec private data of its video track is compressed or encrypted, so its "
                                    "FourCC cannot be changed in place.")},
    {EbmlReadVersion, QT_TRANSLATE_NOOP("Sentences", "It is an EBML file of read version %1; only version 1 exists.")},
    {EbmlDocType,
     QT_TRANSLATE_NOOP("Sentences", "It is an EBML file of the document type \"%1\", not a Matroska file.")},
    {OggNotOggS, QT_TRANSLATE_NOOP("Sentences", "Its Ogg page at offset %1 does not begin \"OggS\".")},
    {OggVersion, QT_TRANSLATE_NOOP(
                     "Sentences", "Its Ogg page at offset %1 has stream structure version %2; only version 0 exists.")},
    {OggNoSegments, QT_TRANSLATE_NOOP("Sentences", "Its Ogg page at offset %1 has no segments.")},
    {RepairOggPage, QT_TRANSLATE_NOOP("Sentences", "Its Ogg page at offset %1")},
    {RepairTrackHeader, QT_TRANSLATE_NOOP("Sentences", "Its track header under the CRC-32 at offset %1")},
    {AviNoVideo, QT_TRANSLATE_NOOP("Sentences", "Its header holds no video stream.")},
    {AviNoVideoHas, QT_TRANSLATE_NOOP("Sentences", "Its header holds no video stream: it has the streams %1.")},
    {OgmNoVideo, QT_TRANSLATE_NOOP("Sentences", "No OGM video stream header is among its first Ogg pages.")},
    {MkvNoTracks, QT_TRANSLATE_NOOP("Sentences", "Its Segment holds no Tracks element.")},
    {MkvEndsWithoutTracks, QT_TRANSLATE_NOOP("Sentences", "Its Segment ends without a Tracks element.")},
    {MkvNoVideoTrack, QT_TRANSLATE_NOOP("Sentences", "Its Tracks element holds no video track.")},

    {OggPageChecksum, QT_TRANSLATE_NOOP("Sentences", "Its Ogg page at offset %1 is damaged: the page checksum "
                                                     "does not match. If an apply of Velmora was cut short, "
                                                     "`velmora-cli repair` can make the page valid again.")},
    {OggPageChecksumOther, QT_TRANSLATE_NOOP("Sentences", "Its Ogg page at offset %1 is damaged: the page "
                                                          "checksum does not match.")},
    {MkvCrc, QT_TRANSLATE_NOOP("Sentences", "Its Matroska header is damaged: the CRC-32 stored at offset %1 does "
                                            "not match the data it covers. If an apply of Velmora was cut short, "
                                            "`velmora-cli repair` can make it valid again.")},

    {NotLatin1, QT_TRANSLATE_NOOP("Sentences", "The code \"%1\" has a character that a code cannot hold: only "
                                               "ISO-8859-1 (Latin-1) characters can be stored.")},
    {NoHeaderBuf, QT_TRANSLATE_NOOP("Sentences", "No header buffer is allocated.")},
    {NoFileOpen, QT_TRANSLATE_NOOP("Sentences", "No file is open.")},
    {JournalRefused, QT_TRANSLATE_NOOP("Sentences", "The undo journal could not take its line, so the file was "
                                                    "left as it is (%1).")},

    {ReadOnly, QT_TRANSLATE_NOOP("Sentences", "it is read-only (`chmod u+w` on it, or its Permissions in a file "
                                              "manager, make it writable)")},
    {NoReadNoWrite, QT_TRANSLATE_NOOP("Sentences", "it grants no one reading or writing (`chmod u+rw` on it, or its "
                                                   "Permissions in a file manager, make it readable and writable)")},
    {Immutable, QT_TRANSLATE_NOOP("Sentences", "it is marked immutable (as root, `chattr -i` lifts that)")},
    {AppendOnly, QT_TRANSLATE_NOOP("Sentences", "it is marked append-only (as root, `chattr -a` lifts that)")},
    {LockedByOther, QT_TRANSLATE_NOOP("Sentences", "another program has it locked")},
    {LeasedByOther, QT_TRANSLATE_NOOP("Sentences", "another program is using the file")},
    {WrittenByOtherNow, QT_TRANSLATE_NOOP("Sentences", "another program is writing to this file")},
    {IsFolder, QT_TRANSLATE_NOOP("Sentences", "it is a folder, not a file")},
    {NotRegular, QT_TRANSLATE_NOOP("Sentences", "it is not a regular file")},
    {ZeroByteName, QT_TRANSLATE_NOOP("Sentences", "the name holds a zero byte, which no file name can")},
    {ReservedDeviceName, QT_TRANSLATE_NOOP("Sentences", "the name is a reserved device name on Windows (CON, "
                                                        "PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any "
                                                        "extension); rename the file to work on it")},
    {NothingWritten, QT_TRANSLATE_NOOP("Sentences", "nothing more could be written")},
    {FolderNeedsRecursion, QT_TRANSLATE_NOOP("Sentences", "it is a folder; give -r to work on the files in it")},
    {FolderUnreadable, QT_TRANSLATE_NOOP("Sentences", "the folder could not be read: %1")},
    {FolderUnreadableToEnd, QT_TRANSLATE_NOOP("Sentences", "the folder could not be read to its end: %1")},

    {OtherFileNow, QT_TRANSLATE_NOOP("Sentences", "Another file now has its name.")},
    {LengthChanged, QT_TRANSLATE_NOOP("Sentences", "Its length is not what it was.")},
    {EarlierApplyTorn, QT_TRANSLATE_NOOP("Sentences", "An earlier apply of Velmora stopped part-way, so its header "
                                                      "may be only partly written.")},
    {HeaderChangedByOther, QT_TRANSLATE_NOOP("Sentences", "Another program changed its header.")},
    {WrittenByOther, QT_TRANSLATE_NOOP("Sentences", "Another program wrote to it.")},
    {ChangedSinceLookedAt, QT_TRANSLATE_NOOP("Sentences", "Its header changed since it was looked at, so it was "
                                                          "not repaired.")},

    {NotConfirmed, QT_TRANSLATE_NOOP("Sentences", "The system could not confirm that the new header reached the "
                                                  "disk. %1")},
    {ReadBackDiffers, QT_TRANSLATE_NOOP("Sentences", "The header read back is not the header that was written.")},
    {C2paManifest, QT_TRANSLATE_NOOP("Sentences", "It carries a C2PA manifest, whose signature covers the bytes "
                                                  "changed: the manifest no longer verifies.")},
    {TimeNotKept,
     QT_TRANSLATE_NOOP("Sentences", "Its modification time could not be kept: only its owner may set it.")},
    {JournalNoPlace, QT_TRANSLATE_NOOP("Sentences", "The undo journal has no place: no folder for it is set.")},
    {JournalNotMade, QT_TRANSLATE_NOOP("Sentences", "The undo journal \"%1\" could not be made: %2.")},
    {JournalNotOpened, QT_TRANSLATE_NOOP("Sentences", "The journal \"%1\" could not be opened: %2.")},
    {JournalNotRead, QT_TRANSLATE_NOOP("Sentences", "The journal \"%1\" could not be read: %2.")},
    {JournalNotWritten, QT_TRANSLATE_NOOP("Sentences", "The undo journal \"%1\" could not be written: %2.")},
    {JournalNotSynced, QT_TRANSLATE_NOOP("Sentences", "The undo journal \"%1\" could not be synced: %2.")},
    {JournalIsLink, QT_TRANSLATE_NOOP("Sentences", "The journal \"%1\" is a link; a journal is never taken "
                                                   "through a link.")},
    {JournalNotRegular, QT_TRANSLATE_NOOP("Sentences", "The journal \"%1\" is not a regular file.")},
    {JournalOthers, QT_TRANSLATE_NOOP("Sentences", "The journal \"%1\" belongs to another user.")},
    {JournalNotJournal, QT_TRANSLATE_NOOP("Sentences", "\"%1\" is not an undo journal: its first line is not "
                                                       "a journal's.")},
    {JournalFolderFailed, QT_TRANSLATE_NOOP("Sentences", "The journal folder \"%1\": %2.")},
    {JournalFolderOthers,
     QT_TRANSLATE_NOOP("Sentences", "The journal folder \"%1\" belongs to another user, so no journal is kept "
                                    "or taken there.")},
    {JournalFolderOpen,
     QT_TRANSLATE_NOOP("Sentences", "Other users may write in the journal folder \"%1\", so no journal is "
                                    "kept or taken there (chmod go-w makes it the user's alone).")},
    {JournalNoneIn, QT_TRANSLATE_NOOP("Sentences", "There is no journal in \"%1\".")},
    {JournalNoneToUndo, QT_TRANSLATE_NOOP("Sentences", "Every journal in \"%1\" is undone already or names no "
                                                       "change: there is nothing to undo.")},
    {RestoreShorter, QT_TRANSLATE_NOOP("Sentences", "It is shorter than the bytes the journal names.")},
    {UndoMissing,
     QT_TRANSLATE_NOOP("Sentences", "It is not there: it may have been moved, renamed or removed since the change.")},
    {RestoreNotConfirmed,
     QT_TRANSLATE_NOOP("Sentences", "The system could not confirm that the old bytes reached the disk. %1")},
    {RestoreReadBackDiffers,
     QT_TRANSLATE_NOOP("Sentences", "The bytes read back are not the old bytes that were written.")},
    {RestoreChangedSince, QT_TRANSLATE_NOOP("Sentences", "It holds neither the bytes that were written nor the "
                                                         "ones before: another program has changed it since.")},
    {RepairNoRecord, QT_TRANSLATE_NOOP("Sentences", "%1 is damaged, and no journal record of a change of this "
                                                    "file explains it, so it is not repaired.")},
    {RepairNoRecordSuggest,
     QT_TRANSLATE_NOOP("Sentences", "%1 is damaged, and no journal record of a change of this file explains it, "
                                    "so it is not repaired. The code %2 would make its checksum fit; `repair "
                                    "--code %3` writes it, if it is the code the file held.")},
    // The MP4 walk; the phrases in lower case are parameters of Mp4Damaged and
    // Mp4CannotBecome.
    {Mp4Damaged, QT_TRANSLATE_NOOP("Sentences", "Its MP4 header is damaged: %1.")},
    {Mp4BoxAt, QT_TRANSLATE_NOOP("Sentences", "the %1 box at offset %2")},
    {Mp4HeaderCut,
     QT_TRANSLATE_NOOP("Sentences",
                       "the box header at offset %1 is cut short by the end of its parent or of the file")},
    {Mp4HeaderPastParent, QT_TRANSLATE_NOOP("Sentences", "the box header at offset %1 lies past its parent's end")},
    {Mp4SizeZero, QT_TRANSLATE_NOOP("Sentences", "%1 has size 0, which only a top-level box may have")},
    {Mp4SizeBelowHeader, QT_TRANSLATE_NOOP("Sentences", "%1 gives its size as %2 bytes, less than its header")},
    {Mp4RunsPast,
     QT_TRANSLATE_NOOP("Sentences", "%1 of %2 bytes runs past the end of its parent or of the file at offset %3")},
    {Mp4FewerBytes, QT_TRANSLATE_NOOP("Sentences", "%1 holds %2 bytes, fewer than the %3 its fields need")},
    {Mp4ShortEnd, QT_TRANSLATE_NOOP("Sentences", "%1 ends with %2 bytes too few for a box at offset %3")},
    {Mp4TwoBoxes, QT_TRANSLATE_NOOP("Sentences", "%1 holds two %2 boxes")},
    {Mp4NoBox, QT_TRANSLATE_NOOP("Sentences", "%1 holds no %2 box")},
    {Mp4TwoMoov, QT_TRANSLATE_NOOP(
                     "Sentences", "it has two movie boxes (moov), %1 and %2, so which one a player reads is in doubt")},
    {Mp4NoMoov, QT_TRANSLATE_NOOP("Sentences", "it has no movie box (moov), which holds its tracks")},
    {Mp4NoEntry, QT_TRANSLATE_NOOP("Sentences", "%1 holds no sample entry")},
    {Mp4FewerEntries, QT_TRANSLATE_NOOP("Sentences", "%1 holds fewer entries than the %2 it names")},
    {Mp4NoFrma, QT_TRANSLATE_NOOP("Sentences", "%1 is encrypted and keeps no original format (frma)")},
    {Mp4TwoFrma,
     QT_TRANSLATE_NOOP("Sentences",
                       "%1 names its original format twice, as %2 and %3, so which one a player reads is in doubt")},
    {Mp4SampleInMoov, QT_TRANSLATE_NOOP("Sentences", "sample %1 of a video track, at offset %2, lies inside %3")},
    {Mp4SampleDescription,
     QT_TRANSLATE_NOOP("Sentences", "sample %1 of a video track names sample description %2, of %3")},
    {Mp4TableCount, QT_TRANSLATE_NOOP("Sentences", "%1 names %2 entries, more than it holds")},
    {Mp4ChunkRuns, QT_TRANSLATE_NOOP("Sentences", "%1 has a run of chunks out of order or empty")},
    {Mp4NoChunk, QT_TRANSLATE_NOOP("Sentences", "%1 maps no chunk to sample %2")},
    {Mp4NoChunkOffset, QT_TRANSLATE_NOOP("Sentences", "%1 has no offset for chunk %2")},
    {Mp4NoSampleSize, QT_TRANSLATE_NOOP("Sentences", "%1 gives no size for sample %2")},
    {Mp4SamplePastEnd, QT_TRANSLATE_NOOP("Sentences", "sample %1 of a video track lies past the end of the file")},
    {Mp4RunOutside, QT_TRANSLATE_NOOP("Sentences", "%1 places its samples outside the file")},
    {Mp4SyncNotAmong, QT_TRANSLATE_NOOP("Sentences", "its sync sample %1 is not among its %2 samples")},
    {Mp4TablesMissing,
     QT_TRANSLATE_NOOP("Sentences", "the sample table of a video track has no stsc, or no stco or co64 box")},
    {Mp4NalDoesNotFit,
     QT_TRANSLATE_NOOP("Sentences", "sample %1, at offset %2, has a NAL unit at offset %3 that does not fit in it")},
    {Mp4NotRead, QT_TRANSLATE_NOOP("Sentences", "the byte at offset %1 was not read")},
    {Mp4ReadCap,
     QT_TRANSLATE_NOOP(
         "Sentences",
         "Its MP4 header needs more than the %1 bytes that are read of it, to read the bytes at offset %2.")},
    {Mp4Compressed,
     QT_TRANSLATE_NOOP("Sentences", "Its movie box (moov) is compressed, so its codes cannot be changed in place.")},
    {Mp4NoVideo, QT_TRANSLATE_NOOP("Sentences", "Its movie box (moov) holds no video track.")},
    {Mp4TooManyBoxes,
     QT_TRANSLATE_NOOP("Sentences",
                       "It has more than %1 top-level boxes, more than are walked to check its structure.")},
    {Mp4StsdTooBig,
     QT_TRANSLATE_NOOP(
         "Sentences",
         "Its video track's sample description box (stsd) holds %1 bytes, more than the %2 that are read of it.")},
    {Mp4FragmentOrder,
     QT_TRANSLATE_NOOP("Sentences",
                       "A movie fragment places its video data after another track's, which is not followed here.")},
    {Mp4NoSampleEntry, QT_TRANSLATE_NOOP("Sentences", "Its video track has no sample entry.")},
    {Mp4CodeFixed,
     QT_TRANSLATE_NOOP("Sentences", "Its video track is coded as %1, whose code cannot be changed in place.")},
    {Mp4CannotBeCoded, QT_TRANSLATE_NOOP("Sentences", "Its video track cannot be coded as %1: %2.")},
    {Mp4TrackCannotBeCoded,
     QT_TRANSLATE_NOOP("Sentences", "The file's video track %1 cannot be coded as %2: %3. With --for apple each "
                                    "video track takes the code its own stream needs.")},
    {Mp4TracksCannotBeCoded,
     QT_TRANSLATE_NOOP("Sentences", "The file's video tracks %1 cannot be coded as %2: %3. With --for apple each "
                                    "video track takes the code its own stream needs.")},
    {Mp4CanBecome, QT_TRANSLATE_NOOP("Sentences", "%1 can become %2")},
    {Mp4CannotChange, QT_TRANSLATE_NOOP("Sentences", "%1 cannot change")},
    {Mp4CannotBecome, QT_TRANSLATE_NOOP("Sentences", "It cannot become %1 in place: %2.")},
    {Mp4InBandDiffers,
     QT_TRANSLATE_NOOP("Sentences", "its stream changes parameter sets in band at sample %1; a remux is needed")},
    {Mp4SliceNotReached,
     QT_TRANSLATE_NOOP(
         "Sentences",
         "sample %1 has more NAL units before its first slice than are read, so its parameter sets cannot be checked")},
    {Mp4NotAsRead, QT_TRANSLATE_NOOP("Sentences", "Its MP4 header is not as it was read at offset %1.")},
    {Mp4ConfigShort, QT_TRANSLATE_NOOP("Sentences", "its %1 box holds %2 bytes, fewer than the %3 of its fields")},
    {Mp4ConfigVersion, QT_TRANSLATE_NOOP("Sentences", "its %1 box is of version %2, not 1")},
    {Mp4ConfigLength3,
     QT_TRANSLATE_NOOP("Sentences", "its %1 box gives NAL unit lengths of 3 bytes, which %2 does not allow")},
    {Mp4ConfigCut, QT_TRANSLATE_NOOP("Sentences", "its %1 box ends inside its parameter sets")},
    {Mp4ConfigLacks, QT_TRANSLATE_NOOP("Sentences", "its %1 box holds no %2")},
    {Mp4CodeNotChangeable, QT_TRANSLATE_NOOP("Sentences", "its code %1 cannot be changed in place")},
    {Mp4NoConfig, QT_TRANSLATE_NOOP("Sentences", "it has no %1 box")},

    {PackageAbsoluteUrl,
     QT_TRANSLATE_NOOP("Sentences",
                       "\"%1\" names \"%2\", an absolute URL; only files in the playlist's folder are changed")},
    {PackageOutsideFolder,
     QT_TRANSLATE_NOOP("Sentences", "\"%1\" names \"%2\", which lies outside the playlist's folder")},
    {PackageMissing, QT_TRANSLATE_NOOP("Sentences", "\"%1\" names \"%2\", which is missing")},
    {PackageUnreadable, QT_TRANSLATE_NOOP("Sentences", "\"%1\" names \"%2\", which cannot be opened: %3")},
    {PackageTooLarge, QT_TRANSLATE_NOOP("Sentences", "\"%1\" is larger than 16 MiB, more than a playlist is read")},
    {PackageNotPlaylist, QT_TRANSLATE_NOOP("Sentences", "\"%1\" cannot be read as a playlist: %2")},
    {PackageCodecsDiffer,
     QT_TRANSLATE_NOOP("Sentences", "\"%1\" gives the codecs \"%2\", but its init segment \"%3\" is coded %4")},
    {PackageInitCannot, QT_TRANSLATE_NOOP("Sentences", "its init segment \"%1\" cannot change: %2")},
    {PackageCodecsEscaped,
     QT_TRANSLATE_NOOP("Sentences",
                       "\"%1\" writes the codecs \"%2\" with XML references, which cannot change in place")},
    {PackageWhole, QT_TRANSLATE_NOOP("Sentences", "%1; so no file of the package was changed")},
    {PackagePartlyWritten,
     QT_TRANSLATE_NOOP(
         "Sentences",
         "%1; the files of the package written before it stay changed (%2), and velmora-cli undo puts them back")},
    {PackagePutBack,
     QT_TRANSLATE_NOOP("Sentences",
                       "%1; the files of the package written before it were put back (%2), so no file of the package "
                       "was changed")},
    {PackageNoVideo, QT_TRANSLATE_NOOP("Sentences", "no init segment of the package has a video track")},
    {PackageMasterTooLarge,
     QT_TRANSLATE_NOOP("Sentences",
                       "\"%1\" is larger than 512 KiB, more than a playlist given new attributes is written: its "
                       "variants' lines get no VIDEO-RANGE or other attribute Apple's players read besides the code")},
    {PackageLinesGetAttributes,
     QT_TRANSLATE_NOOP("Sentences", "its variants' lines get what Apple's players read besides the code")},

    // A playlist that is not read, and why (%1 of PlaylistNotRead); an init segment that cannot change.
    {PlaylistNotRead, QT_TRANSLATE_NOOP("Sentences", "It is not a playlist we read: %1.")},
    {PlaylistNoExtm3u, QT_TRANSLATE_NOOP("Sentences", "its first line is not #EXTM3U")},
    {PlaylistEmpty, QT_TRANSLATE_NOOP("Sentences", "it is empty")},
    {PlaylistByteRange, QT_TRANSLATE_NOOP("Sentences", "a #EXT-X-BYTERANGE tag is not a length and an offset")},
    {PlaylistMapNoUri, QT_TRANSLATE_NOOP("Sentences", "a #EXT-X-MAP tag has no URI")},
    {PlaylistMapRange, QT_TRANSLATE_NOOP("Sentences", "a #EXT-X-MAP tag's BYTERANGE is not a length and an offset")},
    {PlaylistTagCut, QT_TRANSLATE_NOOP("Sentences", "a tag is cut short")},
    {PlaylistUnquoted, QT_TRANSLATE_NOOP("Sentences", "a tag's attribute is not quoted")},
    {PlaylistNoMpd, QT_TRANSLATE_NOOP("Sentences", "it has no MPD element")},
    {PlaylistTemplate, QT_TRANSLATE_NOOP("Sentences", "a SegmentTemplate's initialization is not a template we read")},
    {PlaylistInitRange, QT_TRANSLATE_NOOP("Sentences", "an Initialization range is not two offsets")},
    {PlaylistNoInit, QT_TRANSLATE_NOOP("Sentences", "a Representation names no file for its init segment")},
    {XmlReference, QT_TRANSLATE_NOOP("Sentences", "a reference is not one of XML's own")},
    {XmlUnclosed, QT_TRANSLATE_NOOP("Sentences", "an element is closed that is not open, or left open")},
    {XmlDoctype, QT_TRANSLATE_NOOP("Sentences", "its document type declaration may define entities of its own")},
    {XmlOutsideRoot, QT_TRANSLATE_NOOP("Sentences", "it holds more than its one root element")},
    {XmlTooDeep, QT_TRANSLATE_NOOP("Sentences", "its elements are nested more than 256 deep")},
    {XmlTwice, QT_TRANSLATE_NOOP("Sentences", "a tag gives one attribute twice")},
    {PlaylistQuoteOpen, QT_TRANSLATE_NOOP("Sentences", "a tag's quoted attribute is not closed")},
    {InitRangeBeyond, QT_TRANSLATE_NOOP("Sentences", "the range of its init segment lies beyond its end")},
    {InitPastRange, QT_TRANSLATE_NOOP("Sentences", "a byte to change lies past its byte range, in a media segment")},
    {InitNotMp4, QT_TRANSLATE_NOOP("Sentences", "it is not an MP4 init segment")},
    // Players, what a file needs for one, and Dolby Vision by profile.
    {PlayerApple, QT_TRANSLATE_NOOP("Sentences", "Apple devices")},
    {PlayerDivx, QT_TRANSLATE_NOOP("Sentences", "DivX players")},
    {NeedsRemuxTo, QT_TRANSLATE_NOOP("Sentences", "a remux to %1")},
    {NeedsReencodeTo, QT_TRANSLATE_NOOP("Sentences", "a re-encode to %1")},
    {NeedsReadableFrame, QT_TRANSLATE_NOOP("Sentences", "its first video frame read, to tell what the stream is (%1)")},
    {NeedsCodeChangeable,
     QT_TRANSLATE_NOOP("Sentences", "a stream in HEVC, H.264 or Dolby Vision; its code %1 is not one changed here")},
    {DolbyConfigMissing, QT_TRANSLATE_NOOP("Sentences", "Its Dolby Vision configuration is missing: an entry coded "
                                                        "as %1 needs its dvcC, dvvC or dvwC box.")},
    {DolbyNoBaseLayer, QT_TRANSLATE_NOOP("Sentences", "It is %1, which has no base layer an HEVC or H.264 decoder "
                                                      "shows right: coded as %2 it would play in wrong colours.")},
    {DolbyRefusedBySafari, QT_TRANSLATE_NOOP("Sentences", "It is %1, which Safari refuses when it is coded as %2.")},
    {DolbyLosesHdr10, QT_TRANSLATE_NOOP("Sentences", "It is %1: coded as %2 it may lose its HDR10 fallback on "
                                                     "televisions without Dolby Vision.")},
    {DolbyNoBaseLayerFlag, QT_TRANSLATE_NOOP("Sentences", "Its Dolby Vision record contradicts itself: profile %1 "
                                                          "has a base layer, but the record says it has none.")},
    {DolbyUnknownCompatibility,
     QT_TRANSLATE_NOOP("Sentences", "Its Dolby Vision record contradicts itself: its base layer's compatibility id "
                                    "is %1, and no id above 6 names a signal.")},
    {DolbyOtherBase, QT_TRANSLATE_NOOP("Sentences", "Its Dolby Vision record contradicts its entry: profile %1 has "
                                                    "an %2 base layer, but the entry is coded %3, which is %4.")},
    {DolbyBoxMended, QT_TRANSLATE_NOOP("Sentences", "Its Dolby Vision %1 record moves from a %2 box to a %3 box, "
                                                    "the type its profile calls for.")},
    {OnlyMarkedComplete,
     QT_TRANSLATE_NOOP("Sentences", "No code changes: only its parameter set arrays are marked complete, as the "
                                    "code %1 promises and they were not.")},
    // A field the file does not have.
    {FieldNotThere, QT_TRANSLATE_NOOP("Sentences", "--%1 was not applied: %2")},
    {TypedFieldMissing, QT_TRANSLATE_NOOP("Sentences", "the file has no field for the codes typed")},
    // What fields a container has (%2 of FieldNotThere) and what it keeps valid beside the codes.
    {AviFields, QT_TRANSLATE_NOOP("Sentences", "it has no used code (a type-1 DV stream names only its handler, the "
                                               "description code)")},
    {OgmFields, QT_TRANSLATE_NOOP("Sentences", "an OGM file has one code, the used code, and no description code")},
    {MkvFields, QT_TRANSLATE_NOOP("Sentences", "a Matroska file has one code, the used code, and no description code")},
    {Mp4Fields, QT_TRANSLATE_NOOP("Sentences", "an MP4 or QuickTime file has one code, the used code (the type of its "
                                               "video sample entries), and no description code")},
    {OgmChecksums, QT_TRANSLATE_NOOP("Sentences", "the Ogg page checksum")},
    {MkvChecksums, QT_TRANSLATE_NOOP("Sentences", "the CRC-32 elements around the code")},

    {JournalFolderNotMade, QT_TRANSLATE_NOOP("Sentences", "the journal folder %1: %2")},
    {ReplacedBySymlink,
     QT_TRANSLATE_NOOP("Sentences",
                       "it was replaced by a symbolic link since its folder was read; the link is not followed")},
    {ReplacedByLink,
     QT_TRANSLATE_NOOP("Sentences", "it was replaced by a link since its folder was read; the link is not followed")},
    {LinkNotFollowed, QT_TRANSLATE_NOOP("Sentences", "it is a symbolic link, which is not followed")},
    {WinLinkNotFollowed, QT_TRANSLATE_NOOP("Sentences", "it is a link, which is not followed")},
    {FolderOnWayIsLink,
     QT_TRANSLATE_NOOP("Sentences", "the folder \"%1\" on its way is a symbolic link, which is not followed")},
    {WinFolderOnWayIsLink,
     QT_TRANSLATE_NOOP("Sentences", "the folder \"%1\" on its way is a link, which is not followed")},
    {NameStepNotTaken, QT_TRANSLATE_NOOP("Sentences", "its path has an empty, \".\" or \"..\" name in it")},
    {WinReadOnly,
     QT_TRANSLATE_NOOP(
         "Sentences",
         "it is read-only (clear Read-only in its Properties, or `attrib -r` on it, to make it writable)")},
    {WinSystemFile,
     QT_TRANSLATE_NOOP("Sentences", "it is marked as a file of the system (`attrib -s` on it lifts that)")},
    {WinOpenFolderFile, QT_TRANSLATE_NOOP("Sentences", "a file in an open folder cannot be opened on Windows")},
    {WinNoSuchName, QT_TRANSLATE_NOOP("Sentences", "no Windows file can have this name")},
    // The system's errors in the words the C library gives them in English,
    // so that what velmora-cli prints stays as it was; the window translates them.
    {ErrNoEntry, QT_TRANSLATE_NOOP("Sentences", "No such file or directory")},
    {ErrNotDir, QT_TRANSLATE_NOOP("Sentences", "Not a directory")},
    {ErrAccess, QT_TRANSLATE_NOOP("Sentences", "Permission denied")},
    {ErrPerm, QT_TRANSLATE_NOOP("Sentences", "Operation not permitted")},
    {ErrReadOnlyFs, QT_TRANSLATE_NOOP("Sentences", "Read-only file system")},
    {ErrNoSpace, QT_TRANSLATE_NOOP("Sentences", "No space left on device")},
    {ErrQuota, QT_TRANSLATE_NOOP("Sentences", "Disk quota exceeded")},
    {ErrIo, QT_TRANSLATE_NOOP("Sentences", "Input/output error")},
    {ErrIsDir, QT_TRANSLATE_NOOP("Sentences", "Is a directory")},
    {ErrNameTooLong, QT_TRANSLATE_NOOP("Sentences", "File name too long")},
    {ErrLoop, QT_TRANSLATE_NOOP("Sentences", "Too many levels of symbolic links")},
    {ErrBusy, QT_TRANSLATE_NOOP("Sentences", "Device or resource busy")},
    {ErrTextBusy, QT_TRANSLATE_NOOP("Sentences", "Text file busy")},
    {ErrFileTooBig, QT_TRANSLATE_NOOP("Sentences", "File too large")},
    {ErrStale, QT_TRANSLATE_NOOP("Sentences", "Stale file handle")},
    {ErrTooManyOpen, QT_TRANSLATE_NOOP("Sentences", "Too many open files")},
    {ErrTooManyOpenInSystem, QT_TRANSLATE_NOOP("Sentences", "Too many open files in system")},
    {ErrNoMemory, QT_TRANSLATE_NOOP("Sentences", "Cannot allocate memory")},
    {ErrNoDeviceOrAddress, QT_TRANSLATE_NOOP("Sentences", "No such device or address")},
    {ErrNoDevice, QT_TRANSLATE_NOOP("Sentences", "No such device")},
    {ErrOverflow, QT_TRANSLATE_NOOP("Sentences", "Value too large for defined data type")},
    {ErrInvalid, QT_TRANSLATE_NOOP("Sentences", "Invalid argument")},
    {ErrNoLocks, QT_TRANSLATE_NOOP("Sentences", "No locks available")},
    {ErrAgain, QT_TRANSLATE_NOOP("Sentences", "Resource temporarily unavailable")},
    {ErrBadFd, QT_TRANSLATE_NOOP("Sentences", "Bad file descriptor")},
    {ErrTimedOut, QT_TRANSLATE_NOOP("Sentences", "Connection timed out")},
    {ErrNotConnected, QT_TRANSLATE_NOOP("Sentences", "Transport endpoint is not connected")},
    {ErrNotSupported, QT_TRANSLATE_NOOP("Sentences", "Operation not supported")},
    {ErrInterrupted, QT_TRANSLATE_NOOP("Sentences", "Interrupted system call")},
};

constexpr std::size_t kFirstTemplate = std::size_t(HeadOpen);

constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(kTemplates); ++i)
        if (std::size_t(kTemplates[i].Id) != kFirstTemplate + i)
            return false;
    return std::size_t(ErrInterrupted) + 1 == kFirstTemplate + std::size(kTemplates);
}
static_assert(InOrder(), "one template per SentenceId, in its order");

struct ErrnoRow {
    int Err;
    SentenceId Id;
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
const Sentence* ParameterAt(const Sentence& words, const std::string& text, std::size_t at)
{
    if (text[at] != '%' || at + 1 >= text.size() || text[at + 1] < '1' || text[at + 1] > '9')
        return nullptr;
    const std::size_t n = std::size_t(text[at + 1] - '1');
    return n < words.Args.size() ? &words.Args[n] : nullptr;
}

} // namespace

Sentence Say(SentenceId id, std::vector<Sentence> args) { return Sentence{id, {}, std::move(args)}; }

Sentence Literal(std::string text) { return Sentence{SentenceId::Text, std::move(text), {}}; }

Sentence FileName(std::string path) { return Sentence{SentenceId::Name, std::move(path), {}}; }

Sentence ErrnoSentence(int err)
{
    for (const ErrnoRow& row : kErrnos)
        if (row.Err == err)
            return Say(row.Id);
    return Literal(std::generic_category().message(err));
}

std::span<const SentenceTemplate> SentenceTemplates() { return kTemplates; }

const char* EnglishTemplate(SentenceId id)
{
    assert(std::size_t(id) >= kFirstTemplate);
    return kTemplates[std::size_t(id) - kFirstTemplate].English;
}

namespace {

// A name or a reference in a sentence keeps its start and its end: a path of
// thousands of characters would bury the sentence it stands in.
constexpr std::size_t kMostParameter = 300, kKeptHead = 150, kKeptTail = 140;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string Shortened(std::string text)
{
    if (text.size() <= kMostParameter)
        return text;
    std::size_t head = kKeptHead, tail = text.size() - kKeptTail;
    while (head > 0 && IsContinuation(text[head]))
        --head;
    while (tail < text.size() && IsContinuation(text[tail]))
        ++tail;
    return text.substr(0, head) + "\u2026" + text.substr(tail);
}

} // namespace

std::string RenderAll(const std::vector<Sentence>& sentences, const SentenceLanguage& wording)
{
    std::string out;
    for (const Sentence& sentence : sentences)
        out += (out.empty() ? "" : " ") + Render(sentence, wording);
    return out;
}

std::string Render(const Sentence& words, const SentenceLanguage& wording)
{
    if (words.Id == SentenceId::Text)
        return words.Text;
    if (words.Id == SentenceId::Name)
        return wording.Name(words.Text);
    const std::string text = wording.Template(words.Id);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const Sentence* arg = ParameterAt(words, text, i)) {
            const bool literal = arg->Id == SentenceId::Text || arg->Id == SentenceId::Name;
            out += literal ? Shortened(Render(*arg, wording)) : Render(*arg, wording);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Failures as sentences.
namespace {

SentenceId HeadlineOf(FailureStep step)
{
    switch (step) {
    case FailureStep::None:
    case FailureStep::Open:
        return SentenceId::HeadOpen;
    case FailureStep::OpenAgain:
        return SentenceId::HeadOpenAgain;
    case FailureStep::Store:
        return SentenceId::HeadStore;
    case FailureStep::Check:
        return SentenceId::HeadCheck;
    case FailureStep::ReadAgain:
        return SentenceId::HeadReadAgain;
    case FailureStep::Write:
        return SentenceId::HeadWrite;
    case FailureStep::ReadBack:
        return SentenceId::HeadReadBack;
    case FailureStep::Repair:
        return SentenceId::HeadRepair;
    case FailureStep::RepairCheck:
        return SentenceId::HeadRepairCheck;
    }
    return SentenceId::HeadOpen;
}

} // namespace

std::optional<Sentence> HeadlineSentence(const Failure& failure)
{
    if (failure.Step == FailureStep::None)
        return std::nullopt;
    return Say(HeadlineOf(failure.Step), {FileName(failure.Path)});
}

Sentence ReasonSentence(const Failure& failure)
{
    return failure.FromSystem ? Say(SentenceId::ReasonIs, {failure.Reason}) : failure.Reason;
}

Sentence ChangeSentence(const Failure& failure)
{
    if (failure.Changed && failure.Verified)
        return Say(SentenceId::WrittenThenCloseFailed);
    return Say(failure.Changed ? SentenceId::MaybeDamaged : SentenceId::Unchanged);
}

std::string ReasonOf(const Failure& failure, const SentenceLanguage& wording)
{
    return Render(failure.Reason, wording);
}

std::string FailureMessage(const Failure& failure, const SentenceLanguage& wording)
{
    std::string text;
    if (const auto headline = HeadlineSentence(failure))
        text = Render(*headline, wording) + "\n\n";
    text += Render(ReasonSentence(failure), wording);
    if (failure.Step == FailureStep::Check)
        text += " " + Render(Say(SentenceId::OpenAgainToSee), wording);
    return text + "\n\n" + Render(ChangeSentence(failure), wording);
}

} // namespace velmora

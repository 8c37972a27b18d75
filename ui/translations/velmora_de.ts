<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CommandLine</name>
    <message>
        <source>velmora: unknown option &quot;%1&quot;.</source>
        <translation>velmora: Unbekannte Option „%1“.</translation>
    </message>
    <message>
        <source>or</source>
        <translation>oder</translation>
    </message>
    <message>
        <source>Usage: velmora [--for PLAYER] [FILE|FOLDER]...</source>
        <translation>Aufruf: velmora [--for GERÄT] [DATEI|ORDNER]...</translation>
    </message>
    <message>
        <source>Opens the window that changes the video codes (FourCC) in the header of an AVI, OGM, Matroska or MP4 file,
with FILE loaded when it is given. Several files, or a folder, open the window for
many files, which lists each with what it becomes for the player chosen.

  --for PLAYER  the many-files window&apos;s choice: %1
  --help        show this text
  --version     show the version

velmora-cli changes the codes of many files from a terminal.</source>
        <translation>Öffnet das Fenster, das die Video-Codes (FourCC) im Kopf einer AVI-, OGM-, Matroska- oder MP4-Datei ändert,
mit DATEI geladen, wenn sie angegeben ist. Mehrere Dateien oder ein Ordner öffnen das Fenster
für viele Dateien, das jede mit dem zeigt, was sie für das gewählte Gerät wird.

  --for GERÄT   die Wahl im Fenster für viele Dateien: %1
  --help        zeigt diesen Text
  --version     zeigt die Version

velmora-cli ändert die Codes vieler Dateien im Terminal.</translation>
    </message>
    <message>
        <source>velmora: --for takes %1, not &quot;%2&quot;.</source>
        <translation>velmora: --for nimmt %1, nicht „%2“.</translation>
    </message>
    <message>
        <source>velmora: --for needs a player: %1.</source>
        <translation>velmora: --for braucht ein Gerät: %1.</translation>
    </message>
</context>
<context>
    <name>Sentences</name>
    <message>
        <source>It is not there: it may have been moved, renamed or removed since the change.</source>
        <translation>Sie ist nicht da: Sie wurde seit der Änderung vielleicht verschoben, umbenannt oder gelöscht.</translation>
    </message>
    <message>
        <source>a byte to change lies past its byte range, in a media segment</source>
        <translation>Ein zu änderndes Byte liegt hinter seinem Bytebereich, in einem Mediensegment</translation>
    </message>
    <message>
        <source>&quot;%1&quot; writes the codecs &quot;%2&quot; with XML references, which cannot change in place</source>
        <translation>„%1“ schreibt die Codecs „%2“ mit XML-Verweisen, die sich nicht an Ort und Stelle ändern lassen</translation>
    </message>
    <message>
        <source>a reference is not one of XML&apos;s own</source>
        <translation>Ein Verweis ist keiner, den XML kennt</translation>
    </message>
    <message>
        <source>an element is closed that is not open, or left open</source>
        <translation>Ein Element wird geschlossen, das nicht offen ist, oder bleibt offen</translation>
    </message>
    <message>
        <source>its document type declaration may define entities of its own</source>
        <translation>Ihre Dokumenttyp-Deklaration kann eigene Entitäten definieren</translation>
    </message>
    <message>
        <source>it holds more than its one root element</source>
        <translation>Sie enthält mehr als ihr eines Wurzelelement</translation>
    </message>
    <message>
        <source>its elements are nested more than 256 deep</source>
        <translation>Ihre Elemente sind tiefer als 256 Ebenen verschachtelt</translation>
    </message>
    <message>
        <source>a tag gives one attribute twice</source>
        <translation>Ein Tag gibt ein Attribut zweimal an</translation>
    </message>
    <message>
        <source>a tag&apos;s quoted attribute is not closed</source>
        <translation>Ein Attribut eines Tags in Anführungszeichen wird nicht geschlossen</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>„%1“ konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot; again to write it.</source>
        <translation>„%1“ konnte zum Schreiben nicht erneut geöffnet werden.</translation>
    </message>
    <message>
        <source>The codes were not applied to &quot;%1&quot;.</source>
        <translation>Die Codes wurden nicht in „%1“ geschrieben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; changed since it was opened, so the codes were not applied.</source>
        <translation>„%1“ hat sich seit dem Öffnen verändert, deshalb wurden die Codes nicht geschrieben.</translation>
    </message>
    <message>
        <source>Could not read &quot;%1&quot; again.</source>
        <translation>„%1“ konnte nicht erneut gelesen werden.</translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;.</source>
        <translation>„%1“ konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Could not read back &quot;%1&quot;.</source>
        <translation>„%1“ konnte nach dem Schreiben nicht zurückgelesen werden.</translation>
    </message>
    <message>
        <source>Could not repair &quot;%1&quot;.</source>
        <translation>„%1“ konnte nicht repariert werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; changed since it was looked at.</source>
        <translation>„%1“ hat sich seit dem Ansehen verändert.</translation>
    </message>
    <message>
        <source>The file has not been modified.</source>
        <translation>Die Datei wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The file may be damaged: it may hold only part of the new header.</source>
        <translation>Die Datei ist vielleicht beschädigt: Sie enthält womöglich nur einen Teil des neuen Kopfes.</translation>
    </message>
    <message>
        <source>The change was written and read back from the storage as meant; the system then reported an error when the file was closed.</source>
        <translation>Die Änderung wurde geschrieben und vom Speicher wie beabsichtigt zurückgelesen; danach meldete das System beim Schließen der Datei einen Fehler.</translation>
    </message>
    <message>
        <source>Not modified.</source>
        <translation>Nicht verändert.</translation>
    </message>
    <message>
        <source>The reason: %1.</source>
        <translation>Der Grund: %1.</translation>
    </message>
    <message>
        <source>Open it again to see its codes.</source>
        <translation>Öffnen Sie sie erneut, um ihre Codes zu sehen.</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>It is %1; Velmora changes the codes of %2 files only.</source>
        <translation>Es ist %1; Velmora ändert nur die Codes von Dateien der Formate %2.</translation>
    </message>
    <message>
        <source>It is not an AVI file that can be patched: &quot;%1&quot; was expected where the file has %2 at offset %3.</source>
        <translation>Es ist keine AVI-Datei, die sich ändern lässt: An Offset %3 wurde „%1“ erwartet, die Datei hat dort %2.</translation>
    </message>
    <message>
        <source>It is a WebM file: its video tracks carry no FourCC.</source>
        <translation>Es ist eine WebM-Datei: ihre Videospuren tragen keinen FourCC.</translation>
    </message>
    <message>
        <source>Its video track is %1, which carries no FourCC.</source>
        <translation>Die Videospur der Datei ist %1 und trägt keinen FourCC.</translation>
    </message>
    <message>
        <source>a PNG image</source>
        <translation>ein PNG-Bild</translation>
    </message>
    <message>
        <source>a JPEG image</source>
        <translation>ein JPEG-Bild</translation>
    </message>
    <message>
        <source>a GIF image</source>
        <translation>ein GIF-Bild</translation>
    </message>
    <message>
        <source>an MPEG program stream</source>
        <translation>ein MPEG-Programmstream</translation>
    </message>
    <message>
        <source>an MPEG transport stream</source>
        <translation>ein MPEG-Transportstream</translation>
    </message>
    <message>
        <source>a raw H.264 video stream</source>
        <translation>ein roher H.264-Videostream</translation>
    </message>
    <message>
        <source>a WAV audio file</source>
        <translation>eine WAV-Audiodatei</translation>
    </message>
    <message>
        <source>a FLAC audio file</source>
        <translation>eine FLAC-Audiodatei</translation>
    </message>
    <message>
        <source>an MP3 audio file</source>
        <translation>eine MP3-Audiodatei</translation>
    </message>
    <message>
        <source>an Ogg file without an OGM video stream</source>
        <translation>eine Ogg-Datei ohne OGM-Videostream</translation>
    </message>
    <message>
        <source>an Ogg Theora video</source>
        <translation>ein Ogg-Theora-Video</translation>
    </message>
    <message>
        <source>an Ogg audio file</source>
        <translation>eine Ogg-Audiodatei</translation>
    </message>
    <message>
        <source>an Ogg Vorbis audio file</source>
        <translation>eine Ogg-Vorbis-Audiodatei</translation>
    </message>
    <message>
        <source>an Ogg Opus audio file</source>
        <translation>eine Ogg-Opus-Audiodatei</translation>
    </message>
    <message>
        <source>an Ogg FLAC audio file</source>
        <translation>eine Ogg-FLAC-Audiodatei</translation>
    </message>
    <message>
        <source>The file is too short for a video file: it has %1 bytes where %2 are needed.</source>
        <translation>Die Datei ist zu kurz für eine Videodatei: Sie hat %1 Bytes, nötig sind %2.</translation>
    </message>
    <message>
        <source>The file is too short for its %1: it has %2 bytes where %3 are needed.</source>
        <translation>Die Datei ist zu kurz für ihren %1: Sie hat %2 Bytes, nötig sind %3.</translation>
    </message>
    <message>
        <source>Its %1 would need more than %2 bytes read beyond the first 65536 of the file, more than Velmora reads.</source>
        <translation>Für ihren %1 wären mehr als %2 Bytes nach den ersten 65536 der Datei zu lesen, mehr als Velmora liest.</translation>
    </message>
    <message>
        <source>Its video stream&apos;s header is not within the first %2 %3 of its %1; Velmora walks no further.</source>
        <translation>Der Kopf ihres Videostroms liegt nicht in den ersten %2 %3 ihres %1; weiter geht Velmora nicht.</translation>
    </message>
    <message>
        <source>chunks</source>
        <translation>Chunks</translation>
    </message>
    <message>
        <source>elements</source>
        <translation>Elemente</translation>
    </message>
    <message>
        <source>Ogg pages</source>
        <translation>Ogg-Seiten</translation>
    </message>
    <message>
        <source>Its checksum at offset %1 lies apart from the header&apos;s first bytes, where repair does not mend.</source>
        <translation>Ihre Prüfsumme an Offset %1 liegt getrennt von den ersten Bytes des Kopfes, und dort repariert die Reparatur nicht.</translation>
    </message>
    <message>
        <source>A CRC-32 covers its Tracks element of %1 bytes, more than the %2 that Velmora reads at once to check it.</source>
        <translation>Ein CRC-32 deckt ihr Tracks-Element von %1 Bytes ab, mehr als die %2, die Velmora zur Prüfung auf einmal liest.</translation>
    </message>
    <message>
        <source>AVI header</source>
        <translation>AVI-Kopf</translation>
    </message>
    <message>
        <source>Ogg stream headers</source>
        <translation>Kopfbereich der Ogg-Streams</translation>
    </message>
    <message>
        <source>Matroska header</source>
        <translation>Matroska-Kopf</translation>
    </message>
    <message>
        <source>MP4 header</source>
        <translation>MP4-Kopf</translation>
    </message>
    <message>
        <source>Its header holds no video stream.</source>
        <translation>Ihr Kopf enthält keinen Videostream.</translation>
    </message>
    <message>
        <source>Its header holds no video stream: it has the streams %1.</source>
        <translation>Ihr Kopf enthält keinen Videostream, nur die Streams %1.</translation>
    </message>
    <message>
        <source>No OGM video stream header is among its first Ogg pages.</source>
        <translation>Unter ihren ersten Ogg-Seiten ist kein Kopf eines OGM-Videostreams.</translation>
    </message>
    <message>
        <source>Its Segment holds no Tracks element.</source>
        <translation>Ihr Segment enthält kein Tracks-Element.</translation>
    </message>
    <message>
        <source>Its Segment ends without a Tracks element.</source>
        <translation>Ihr Segment endet ohne ein Tracks-Element.</translation>
    </message>
    <message>
        <source>Its Tracks element holds no video track.</source>
        <translation>Ihr Tracks-Element enthält keine Videospur.</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 is damaged: the page checksum does not match. If an apply of Velmora was cut short, `velmora-cli repair` can make the page valid again.</source>
        <translation>Ihre Ogg-Seite bei Offset %1 ist beschädigt: Die Prüfsumme der Seite stimmt nicht. Wurde ein Anwenden in Velmora abgebrochen, kann `velmora-cli repair` die Seite wieder gültig machen.</translation>
    </message>
    <message>
        <source>Its Matroska header is damaged: the CRC-32 stored at offset %1 does not match the data it covers. If an apply of Velmora was cut short, `velmora-cli repair` can make it valid again.</source>
        <translation>Ihr Matroska-Kopf ist beschädigt: Die bei Offset %1 gespeicherte CRC-32 passt nicht zu den Daten, die sie abdeckt. Wurde ein Anwenden in Velmora abgebrochen, kann `velmora-cli repair` sie wieder gültig machen.</translation>
    </message>
    <message>
        <source>The code &quot;%1&quot; has a character that a code cannot hold: only ISO-8859-1 (Latin-1) characters can be stored.</source>
        <translation>Der Code „%1“ hat ein Zeichen, das ein Code nicht aufnehmen kann: Nur Zeichen aus ISO-8859-1 (Latin-1) lassen sich speichern.</translation>
    </message>
    <message>
        <source>No header buffer is allocated.</source>
        <translation>Es ist kein Kopfpuffer angelegt.</translation>
    </message>
    <message>
        <source>No file is open.</source>
        <translation>Es ist keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>The undo journal could not take its line, so the file was left as it is (%1).</source>
        <translation>Das Undo-Journal konnte seine Zeile nicht aufnehmen, daher blieb die Datei, wie sie ist (%1).</translation>
    </message>
    <message>
        <source>it is read-only (`chmod u+w` on it, or its Permissions in a file manager, make it writable)</source>
        <translation>Sie ist schreibgeschützt (`chmod u+w` darauf oder ihre Berechtigungen in einem Dateimanager machen sie beschreibbar)</translation>
    </message>
    <message>
        <source>it grants no one reading or writing (`chmod u+rw` on it, or its Permissions in a file manager, make it readable and writable)</source>
        <translation>sie erlaubt niemandem Lesen oder Schreiben (`chmod u+rw` darauf, oder ihre Berechtigungen in einer Dateiverwaltung, machen sie les- und schreibbar)</translation>
    </message>
    <message>
        <source>it is marked immutable (as root, `chattr -i` lifts that)</source>
        <translation>Sie ist als unveränderlich markiert (als root hebt `chattr -i` das auf)</translation>
    </message>
    <message>
        <source>it is marked append-only (as root, `chattr -a` lifts that)</source>
        <translation>Sie ist als „nur anhängen“ markiert (als root hebt `chattr -a` das auf)</translation>
    </message>
    <message>
        <source>another program has it locked</source>
        <translation>Ein anderes Programm hat sie gesperrt</translation>
    </message>
    <message>
        <source>another program is using the file</source>
        <translation>Ein anderes Programm verwendet die Datei</translation>
    </message>
    <message>
        <source>another program is writing to this file</source>
        <translation>Ein anderes Programm schreibt gerade in diese Datei</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 is damaged: the page checksum does not match.</source>
        <translation>Ihre Ogg-Seite bei Offset %1 ist beschädigt: Die Prüfsumme der Seite stimmt nicht.</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>Es ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>Es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the name is a reserved device name on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension); rename the file to work on it</source>
        <translation>der Name ist unter Windows ein reservierter Gerätename (CON, PRN, AUX, NUL, COM1 bis COM9, LPT1 bis LPT9, mit beliebiger Endung); benennen Sie die Datei um, um mit ihr zu arbeiten</translation>
    </message>
    <message>
        <source>the name holds a zero byte, which no file name can</source>
        <translation>Der Name enthält ein Null-Byte, das kein Dateiname enthalten kann</translation>
    </message>
    <message>
        <source>nothing more could be written</source>
        <translation>Es ließ sich nichts mehr schreiben</translation>
    </message>
    <message>
        <source>it is a folder; give -r to work on the files in it</source>
        <translation>Es ist ein Ordner; mit -r werden die Dateien darin bearbeitet</translation>
    </message>
    <message>
        <source>the folder could not be read: %1</source>
        <translation>Der Ordner ließ sich nicht lesen: %1</translation>
    </message>
    <message>
        <source>the folder could not be read to its end: %1</source>
        <translation>Der Ordner ließ sich nicht bis zum Ende lesen: %1</translation>
    </message>
    <message>
        <source>Another file now has its name.</source>
        <translation>Eine andere Datei trägt jetzt ihren Namen.</translation>
    </message>
    <message>
        <source>Its length is not what it was.</source>
        <translation>Ihre Länge ist nicht mehr dieselbe.</translation>
    </message>
    <message>
        <source>An earlier apply of Velmora stopped part-way, so its header may be only partly written.</source>
        <translation>Ein früheres Anwenden in Velmora wurde mittendrin abgebrochen, daher ist ihr Kopf womöglich nur teilweise geschrieben.</translation>
    </message>
    <message>
        <source>Another program changed its header.</source>
        <translation>Ein anderes Programm hat ihren Kopf verändert.</translation>
    </message>
    <message>
        <source>Another program wrote to it.</source>
        <translation>Ein anderes Programm hat in sie geschrieben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names &quot;%2&quot;, an absolute URL; only files in the playlist&apos;s folder are changed</source>
        <translation>„%1“ verweist auf „%2“, eine absolute URL; nur Dateien im Ordner der Playlist werden geändert</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names &quot;%2&quot;, which lies outside the playlist&apos;s folder</source>
        <translation>„%1“ verweist auf „%2“, das außerhalb des Ordners der Playlist liegt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names &quot;%2&quot;, which is missing</source>
        <translation>„%1“ verweist auf „%2“, das fehlt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names &quot;%2&quot;, which cannot be opened: %3</source>
        <translation>„%1“ verweist auf „%2“, das sich nicht öffnen lässt: %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is larger than 16 MiB, more than a playlist is read</source>
        <translation>„%1“ ist größer als 16 MiB, mehr als von einer Playlist gelesen wird</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read as a playlist: %2</source>
        <translation>„%1“ lässt sich nicht als Playlist lesen: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; gives the codecs &quot;%2&quot;, but its init segment &quot;%3&quot; is coded %4</source>
        <translation>„%1“ nennt die Codecs „%2“, aber ihr Init-Segment „%3“ ist als %4 codiert</translation>
    </message>
    <message>
        <source>its init segment &quot;%1&quot; cannot change: %2</source>
        <translation>ihr Init-Segment „%1“ kann nicht geändert werden: %2</translation>
    </message>
    <message>
        <source>%1; so no file of the package was changed</source>
        <translation>%1; deshalb wurde keine Datei des Pakets geändert</translation>
    </message>
    <message>
        <source>%1; the files of the package written before it stay changed (%2), and velmora-cli undo puts them back</source>
        <translation>%1; die zuvor geschriebenen Dateien des Pakets bleiben geändert (%2), und velmora-cli undo stellt sie wieder her</translation>
    </message>
    <message>
        <source>%1; the files of the package written before it were put back (%2), so no file of the package was changed</source>
        <translation>%1; die zuvor geschriebenen Dateien des Pakets wurden zurückgesetzt (%2), deshalb wurde keine Datei des Pakets geändert</translation>
    </message>
    <message>
        <source>no init segment of the package has a video track</source>
        <translation>kein Init-Segment des Pakets hat eine Videospur</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is larger than 512 KiB, more than a playlist given new attributes is written: its variants&apos; lines get no VIDEO-RANGE or other attribute Apple&apos;s players read besides the code</source>
        <translation>„%1“ ist größer als 512 KiB, mehr als von einer Playlist mit neuen Attributen geschrieben wird: die Zeilen ihrer Varianten erhalten kein VIDEO-RANGE und kein anderes Attribut, das Apples Player neben dem Code lesen</translation>
    </message>
    <message>
        <source>its variants&apos; lines get what Apple&apos;s players read besides the code</source>
        <translation>die Zeilen ihrer Varianten erhalten, was Apples Player neben dem Code lesen</translation>
    </message>
    <message>
        <source>Its header changed since it was looked at, so it was not repaired.</source>
        <translation>Ihr Kopf hat sich seit dem Ansehen verändert, deshalb wurde sie nicht repariert.</translation>
    </message>
    <message>
        <source>The system could not confirm that the new header reached the disk. %1</source>
        <translation>Das System konnte nicht bestätigen, dass der neue Kopf den Datenträger erreicht hat. %1</translation>
    </message>
    <message>
        <source>The undo journal has no place: no folder for it is set.</source>
        <translation>Das Rückgängig-Journal hat keinen Ort: Es ist kein Ordner dafür gesetzt.</translation>
    </message>
    <message>
        <source>The undo journal &quot;%1&quot; could not be made: %2.</source>
        <translation>Das Rückgängig-Journal „%1“ konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; could not be opened: %2.</source>
        <translation>Das Journal „%1“ konnte nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; could not be read: %2.</source>
        <translation>Das Journal „%1“ konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The undo journal &quot;%1&quot; could not be written: %2.</source>
        <translation>Das Rückgängig-Journal „%1“ konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The undo journal &quot;%1&quot; could not be synced: %2.</source>
        <translation>Das Rückgängig-Journal „%1“ konnte nicht auf den Datenträger gebracht werden: %2.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; is a link; a journal is never taken through a link.</source>
        <translation>Das Journal „%1“ ist eine Verknüpfung; ein Journal wird nie über eine Verknüpfung genommen.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; is not a regular file.</source>
        <translation>Das Journal „%1“ ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; belongs to another user.</source>
        <translation>Das Journal „%1“ gehört einem anderen Benutzer.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an undo journal: its first line is not a journal&apos;s.</source>
        <translation>„%1“ ist kein Rückgängig-Journal: Seine erste Zeile ist nicht die eines Journals.</translation>
    </message>
    <message>
        <source>The journal folder &quot;%1&quot;: %2.</source>
        <translation>Der Journal-Ordner „%1“: %2.</translation>
    </message>
    <message>
        <source>The journal folder &quot;%1&quot; belongs to another user, so no journal is kept or taken there.</source>
        <translation>Der Journal-Ordner „%1“ gehört einem anderen Benutzer, deshalb wird dort kein Journal geführt oder genommen.</translation>
    </message>
    <message>
        <source>Other users may write in the journal folder &quot;%1&quot;, so no journal is kept or taken there (chmod go-w makes it the user&apos;s alone).</source>
        <translation>Andere Benutzer dürfen in den Journal-Ordner „%1“ schreiben, deshalb wird dort kein Journal geführt oder genommen (chmod go-w macht ihn allein zu Ihrem).</translation>
    </message>
    <message>
        <source>There is no journal in &quot;%1&quot;.</source>
        <translation>In „%1“ gibt es kein Journal.</translation>
    </message>
    <message>
        <source>Every journal in &quot;%1&quot; is undone already or names no change: there is nothing to undo.</source>
        <translation>Jedes Journal in „%1“ ist schon rückgängig gemacht oder nennt keine Änderung: Es gibt nichts rückgängig zu machen.</translation>
    </message>
    <message>
        <source>It is shorter than the bytes the journal names.</source>
        <translation>Sie ist kürzer als die Bytes, die das Journal nennt.</translation>
    </message>
    <message>
        <source>The system could not confirm that the old bytes reached the disk. %1</source>
        <translation>Das System konnte nicht bestätigen, dass die alten Bytes den Datenträger erreicht haben. %1</translation>
    </message>
    <message>
        <source>The bytes read back are not the old bytes that were written.</source>
        <translation>Die zurückgelesenen Bytes sind nicht die alten Bytes, die geschrieben wurden.</translation>
    </message>
    <message>
        <source>It holds neither the bytes that were written nor the ones before: another program has changed it since.</source>
        <translation>Sie enthält weder die geschriebenen Bytes noch die davor: Ein anderes Programm hat sie seitdem verändert.</translation>
    </message>
    <message>
        <source>%1 is damaged, and no journal record of a change of this file explains it, so it is not repaired.</source>
        <translation>%1 ist beschädigt, und kein Journal-Eintrag einer Änderung dieser Datei erklärt es, deshalb wird sie nicht repariert.</translation>
    </message>
    <message>
        <source>%1 is damaged, and no journal record of a change of this file explains it, so it is not repaired. The code %2 would make its checksum fit; `repair --code %3` writes it, if it is the code the file held.</source>
        <translation>%1 ist beschädigt, und kein Journal-Eintrag einer Änderung dieser Datei erklärt es, deshalb wird sie nicht repariert. Der Code %2 würde ihre Prüfsumme passend machen; `repair --code %3` schreibt ihn, wenn es der Code ist, den die Datei hatte.</translation>
    </message>
    <message>
        <source>The header read back is not the header that was written.</source>
        <translation>Der zurückgelesene Kopf ist nicht der Kopf, der geschrieben wurde.</translation>
    </message>
    <message>
        <source>It carries a C2PA manifest, whose signature covers the bytes changed: the manifest no longer verifies.</source>
        <translation>Sie trägt ein C2PA-Manifest, dessen Signatur die geänderten Bytes abdeckt: Das Manifest lässt sich nicht mehr bestätigen.</translation>
    </message>
    <message>
        <source>Its modification time could not be kept: only its owner may set it.</source>
        <translation>Ihre Änderungszeit konnte nicht beibehalten werden: Nur ihr Eigentümer darf sie setzen.</translation>
    </message>
    <message>
        <source>Apple devices</source>
        <translation>Apple-Geräte</translation>
    </message>
    <message>
        <source>DivX players</source>
        <translation>DivX-Player</translation>
    </message>
    <message>
        <source>a remux to %1</source>
        <translation>ein Remux nach %1</translation>
    </message>
    <message>
        <source>a re-encode to %1</source>
        <translation>eine Neukodierung nach %1</translation>
    </message>
    <message>
        <source>its first video frame read, to tell what the stream is (%1)</source>
        <translation>das Lesen ihres ersten Videobilds, um zu sagen, was der Stream ist (%1)</translation>
    </message>
    <message>
        <source>a stream in HEVC, H.264 or Dolby Vision; its code %1 is not one changed here</source>
        <translation>ein Datenstrom in HEVC, H.264 oder Dolby Vision; sein Code %1 wird hier nicht geändert</translation>
    </message>
    <message>
        <source>Its Dolby Vision configuration is missing: an entry coded as %1 needs its dvcC, dvvC or dvwC box.</source>
        <translation>Die Dolby-Vision-Konfiguration der Datei fehlt: Ein als %1 kodierter Eintrag braucht seine dvcC-, dvvC- oder dvwC-Box.</translation>
    </message>
    <message>
        <source>It is %1, which has no base layer an HEVC or H.264 decoder shows right: coded as %2 it would play in wrong colours.</source>
        <translation>Es ist %1, das keine Basisschicht hat, die ein HEVC- oder H.264-Decoder richtig zeigt: Als %2 kodiert würde es in falschen Farben abgespielt.</translation>
    </message>
    <message>
        <source>It is %1, which Safari refuses when it is coded as %2.</source>
        <translation>Es ist %1, das Safari ablehnt, wenn es als %2 kodiert ist.</translation>
    </message>
    <message>
        <source>It is %1: coded as %2 it may lose its HDR10 fallback on televisions without Dolby Vision.</source>
        <translation>Es ist %1: Als %2 kodiert kann es auf Fernsehern ohne Dolby Vision seinen HDR10-Rückfall verlieren.</translation>
    </message>
    <message>
        <source>Its Dolby Vision record contradicts itself: profile %1 has a base layer, but the record says it has none.</source>
        <translation>Der Dolby-Vision-Eintrag der Datei widerspricht sich: Profil %1 hat eine Basisschicht, der Eintrag sagt aber, es habe keine.</translation>
    </message>
    <message>
        <source>Its Dolby Vision record contradicts itself: its base layer&apos;s compatibility id is %1, and no id above 6 names a signal.</source>
        <translation>Der Dolby-Vision-Eintrag der Datei widerspricht sich: Die Kompatibilitäts-ID seiner Basisschicht ist %1, und keine ID über 6 bezeichnet ein Signal.</translation>
    </message>
    <message>
        <source>Its Dolby Vision record contradicts its entry: profile %1 has an %2 base layer, but the entry is coded %3, which is %4.</source>
        <translation>Der Dolby-Vision-Eintrag der Datei widerspricht seinem Sample-Eintrag: Profil %1 hat eine %2-Basisschicht, der Sample-Eintrag ist aber als %3 codiert, also %4.</translation>
    </message>
    <message>
        <source>Its Dolby Vision %1 record moves from a %2 box to a %3 box, the type its profile calls for.</source>
        <translation>Der %1-Eintrag der Datei wandert von einer %2-Box in eine %3-Box, den Typ, den sein Profil verlangt.</translation>
    </message>
    <message>
        <source>No code changes: only its parameter set arrays are marked complete, as the code %1 promises and they were not.</source>
        <translation>Kein Code ändert sich: Nur ihre Parametersatz-Listen werden als vollständig markiert, wie es der Code %1 verspricht und sie es nicht waren.</translation>
    </message>
    <message>
        <source>--%1 was not applied: %2</source>
        <translation>--%1 wurde nicht angewandt: %2</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Die Datei oder ein Ordner ihres Pfades existiert nicht</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Ein Teil ihres Pfades ist kein Ordner</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Keine Berechtigung</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Der Vorgang ist nicht erlaubt</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Das Dateisystem ist nur lesbar eingehängt</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Auf dem Datenträger ist kein Platz mehr frei</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Das Speicherkontingent ist ausgeschöpft</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Ein-/Ausgabefehler des Datenträgers</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Es ist ein Ordner</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Der Dateiname ist zu lang</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Zu viele Ebenen symbolischer Verknüpfungen</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Das Gerät oder die Ressource ist belegt</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>Die Datei wird gerade als Programm ausgeführt</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Die Datei ist zu groß</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>Der Zugriff auf die Datei ist veraltet (ein Netzwerk-Dateisystem hat sie verloren)</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>Zu viele offene Dateien im System</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Der Arbeitsspeicher reicht nicht aus</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>Kein solches Gerät und keine solche Adresse</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>Kein solches Gerät</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>Der Wert ist zu groß für seinen Datentyp</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Ungültiges Argument</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>Keine Sperren verfügbar</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Die Ressource ist vorübergehend nicht verfügbar</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Ungültiger Dateideskriptor</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Zeitüberschreitung der Verbindung</translation>
    </message>
    <message>
        <source>Transport endpoint is not connected</source>
        <translation>Der Transportendpunkt ist nicht verbunden</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Der Vorgang wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>Der Systemaufruf wurde unterbrochen</translation>
    </message>
    <message>
        <source>Its MP4 header is damaged: %1.</source>
        <translation>Ihr MP4-Kopf ist beschädigt: %1.</translation>
    </message>
    <message>
        <source>the %1 box at offset %2</source>
        <translation>die Box %1 bei Offset %2</translation>
    </message>
    <message>
        <source>the box header at offset %1 is cut short by the end of its parent or of the file</source>
        <translation>der Box-Kopf bei Offset %1 wird vom Ende seiner Elternbox oder der Datei abgeschnitten</translation>
    </message>
    <message>
        <source>the box header at offset %1 lies past its parent&apos;s end</source>
        <translation>der Box-Kopf bei Offset %1 liegt hinter dem Ende seiner Elternbox</translation>
    </message>
    <message>
        <source>%1 has size 0, which only a top-level box may have</source>
        <translation>%1 hat die Größe 0, die nur eine Box der obersten Ebene haben darf</translation>
    </message>
    <message>
        <source>%1 gives its size as %2 bytes, less than its header</source>
        <translation>%1 gibt ihre Größe mit %2 Bytes an, weniger als ihr Kopf</translation>
    </message>
    <message>
        <source>%1 of %2 bytes runs past the end of its parent or of the file at offset %3</source>
        <translation>%1 mit %2 Bytes reicht über das Ende ihrer Elternbox oder der Datei bei Offset %3 hinaus</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes, fewer than the %3 its fields need</source>
        <translation>%1 enthält %2 Bytes, weniger als die %3, die ihre Felder brauchen</translation>
    </message>
    <message>
        <source>%1 ends with %2 bytes too few for a box at offset %3</source>
        <translation>%1 endet bei Offset %3 mit %2 Bytes, zu wenigen für eine Box</translation>
    </message>
    <message>
        <source>%1 holds two %2 boxes</source>
        <translation>%1 enthält zwei %2-Boxen</translation>
    </message>
    <message>
        <source>%1 holds no %2 box</source>
        <translation>%1 enthält keine %2-Box</translation>
    </message>
    <message>
        <source>it has two movie boxes (moov), %1 and %2, so which one a player reads is in doubt</source>
        <translation>sie hat zwei Movie-Boxen (moov), %1 und %2, daher ist unklar, welche ein Player liest</translation>
    </message>
    <message>
        <source>it has no movie box (moov), which holds its tracks</source>
        <translation>sie hat keine Movie-Box (moov), die ihre Spuren enthält</translation>
    </message>
    <message>
        <source>%1 holds no sample entry</source>
        <translation>%1 enthält keinen Sample-Eintrag</translation>
    </message>
    <message>
        <source>%1 holds fewer entries than the %2 it names</source>
        <translation>%1 enthält weniger Einträge als die %2, die sie nennt</translation>
    </message>
    <message>
        <source>%1 is encrypted and keeps no original format (frma)</source>
        <translation>%1 ist verschlüsselt und nennt kein ursprüngliches Format (frma)</translation>
    </message>
    <message>
        <source>%1 names its original format twice, as %2 and %3, so which one a player reads is in doubt</source>
        <translation>%1 nennt ihr ursprüngliches Format zweimal, als %2 und %3, daher ist unklar, welches ein Player liest</translation>
    </message>
    <message>
        <source>sample %1 of a video track, at offset %2, lies inside %3</source>
        <translation>Sample %1 einer Videospur, bei Offset %2, liegt in %3</translation>
    </message>
    <message>
        <source>sample %1 of a video track names sample description %2, of %3</source>
        <translation>Sample %1 einer Videospur nennt die Sample-Beschreibung %2 von %3</translation>
    </message>
    <message>
        <source>%1 names %2 entries, more than it holds</source>
        <translation>%1 nennt %2 Einträge, mehr als sie enthält</translation>
    </message>
    <message>
        <source>%1 has a run of chunks out of order or empty</source>
        <translation>%1 hat eine Folge von Chunks außer der Reihe oder leer</translation>
    </message>
    <message>
        <source>%1 maps no chunk to sample %2</source>
        <translation>%1 ordnet Sample %2 keinen Chunk zu</translation>
    </message>
    <message>
        <source>%1 has no offset for chunk %2</source>
        <translation>%1 hat keinen Offset für Chunk %2</translation>
    </message>
    <message>
        <source>%1 gives no size for sample %2</source>
        <translation>%1 gibt keine Größe für Sample %2 an</translation>
    </message>
    <message>
        <source>sample %1 of a video track lies past the end of the file</source>
        <translation>Sample %1 einer Videospur liegt hinter dem Ende der Datei</translation>
    </message>
    <message>
        <source>%1 places its samples outside the file</source>
        <translation>%1 legt ihre Samples außerhalb der Datei ab</translation>
    </message>
    <message>
        <source>its sync sample %1 is not among its %2 samples</source>
        <translation>ihr Sync-Sample %1 ist nicht unter ihren %2 Samples</translation>
    </message>
    <message>
        <source>the sample table of a video track has no stsc, or no stco or co64 box</source>
        <translation>die Sample-Tabelle einer Videospur hat keine stsc- oder keine stco- bzw. co64-Box</translation>
    </message>
    <message>
        <source>sample %1, at offset %2, has a NAL unit at offset %3 that does not fit in it</source>
        <translation>Sample %1 bei Offset %2 hat bei Offset %3 eine NAL-Einheit, die nicht hineinpasst</translation>
    </message>
    <message>
        <source>the byte at offset %1 was not read</source>
        <translation>das Byte bei Offset %1 wurde nicht gelesen</translation>
    </message>
    <message>
        <source>Its MP4 header needs more than the %1 bytes that are read of it, to read the bytes at offset %2.</source>
        <translation>Ihr MP4-Kopf braucht mehr als die %1 Bytes, die von ihm gelesen werden, um die Bytes bei Offset %2 zu lesen.</translation>
    </message>
    <message>
        <source>Its movie box (moov) is compressed, so its codes cannot be changed in place.</source>
        <translation>Ihre Movie-Box (moov) ist komprimiert, daher können ihre Codes nicht an Ort und Stelle geändert werden.</translation>
    </message>
    <message>
        <source>Its movie box (moov) holds no video track.</source>
        <translation>Ihre Movie-Box (moov) enthält keine Videospur.</translation>
    </message>
    <message>
        <source>It has more than %1 top-level boxes, more than are walked to check its structure.</source>
        <translation>Sie hat mehr als %1 Boxen der obersten Ebene, mehr als zur Prüfung ihres Aufbaus durchlaufen werden.</translation>
    </message>
    <message>
        <source>Its video track&apos;s sample description box (stsd) holds %1 bytes, more than the %2 that are read of it.</source>
        <translation>Die Sample-Beschreibungsbox (stsd) ihrer Videospur enthält %1 Bytes, mehr als die %2, die von ihr gelesen werden.</translation>
    </message>
    <message>
        <source>A movie fragment places its video data after another track&apos;s, which is not followed here.</source>
        <translation>Ein Movie-Fragment legt seine Videodaten hinter die einer anderen Spur, was hier nicht verfolgt wird.</translation>
    </message>
    <message>
        <source>Its video track has no sample entry.</source>
        <translation>Die Videospur der Datei hat keinen Sample-Eintrag.</translation>
    </message>
    <message>
        <source>Its video track is coded as %1, whose code cannot be changed in place.</source>
        <translation>Die Videospur der Datei ist als %1 codiert, dessen Code nicht an Ort und Stelle geändert werden kann.</translation>
    </message>
    <message>
        <source>Its video track cannot be coded as %1: %2.</source>
        <translation>Die Videospur der Datei kann nicht als %1 codiert werden: %2.</translation>
    </message>
    <message>
        <source>The file&apos;s video track %1 cannot be coded as %2: %3. With --for apple each video track takes the code its own stream needs.</source>
        <translation>Die Videospur %1 der Datei kann nicht als %2 codiert werden: %3. Mit --for apple erhält jede Videospur den Code, den ihr eigener Datenstrom braucht.</translation>
    </message>
    <message>
        <source>The file&apos;s video tracks %1 cannot be coded as %2: %3. With --for apple each video track takes the code its own stream needs.</source>
        <translation>Die Videospuren %1 der Datei können nicht als %2 codiert werden: %3. Mit --for apple erhält jede Videospur den Code, den ihr eigener Datenstrom braucht.</translation>
    </message>
    <message>
        <source>%1 can become %2</source>
        <translation>%1 kann zu %2 werden</translation>
    </message>
    <message>
        <source>%1 cannot change</source>
        <translation>%1 kann sich nicht ändern</translation>
    </message>
    <message>
        <source>It cannot become %1 in place: %2.</source>
        <translation>Sie kann nicht an Ort und Stelle zu %1 werden: %2.</translation>
    </message>
    <message>
        <source>its stream changes parameter sets in band at sample %1; a remux is needed</source>
        <translation>ihr Stream wechselt bei Sample %1 die Parametersätze im Stream; ein Remux ist nötig</translation>
    </message>
    <message>
        <source>sample %1 has more NAL units before its first slice than are read, so its parameter sets cannot be checked</source>
        <translation>Sample %1 hat vor seinem ersten Slice mehr NAL-Einheiten als gelesen werden, daher lassen sich seine Parametersätze nicht prüfen</translation>
    </message>
    <message>
        <source>Its MP4 header is not as it was read at offset %1.</source>
        <translation>Ihr MP4-Kopf ist bei Offset %1 nicht mehr so, wie er gelesen wurde.</translation>
    </message>
    <message>
        <source>its %1 box holds %2 bytes, fewer than the %3 of its fields</source>
        <translation>ihre %1-Box enthält %2 Bytes, weniger als die %3 ihrer Felder</translation>
    </message>
    <message>
        <source>its %1 box is of version %2, not 1</source>
        <translation>ihre %1-Box hat die Version %2, nicht 1</translation>
    </message>
    <message>
        <source>its %1 box gives NAL unit lengths of 3 bytes, which %2 does not allow</source>
        <translation>ihre %1-Box gibt NAL-Einheitenlängen von 3 Bytes an, die %2 nicht erlaubt</translation>
    </message>
    <message>
        <source>its %1 box ends inside its parameter sets</source>
        <translation>ihre %1-Box endet mitten in ihren Parametersätzen</translation>
    </message>
    <message>
        <source>its %1 box holds no %2</source>
        <translation>ihre %1-Box enthält kein %2</translation>
    </message>
    <message>
        <source>its code %1 cannot be changed in place</source>
        <translation>ihr Code %1 kann nicht an Ort und Stelle geändert werden</translation>
    </message>
    <message>
        <source>it has no %1 box</source>
        <translation>sie hat keine %1-Box</translation>
    </message>
    <message>
        <source>the file has no field for the codes typed</source>
        <translation>die Datei hat kein Feld für die eingegebenen Codes</translation>
    </message>
    <message>
        <source>it has no used code (a type-1 DV stream names only its handler, the description code)</source>
        <translation>sie hat keinen verwendeten Code (ein DV-Strom vom Typ 1 nennt nur seinen Handler, den Beschreibungscode)</translation>
    </message>
    <message>
        <source>an OGM file has one code, the used code, and no description code</source>
        <translation>eine OGM-Datei hat einen Code, den verwendeten Code, und keinen Beschreibungscode</translation>
    </message>
    <message>
        <source>a Matroska file has one code, the used code, and no description code</source>
        <translation>eine Matroska-Datei hat einen Code, den verwendeten Code, und keinen Beschreibungscode</translation>
    </message>
    <message>
        <source>an MP4 or QuickTime file has one code, the used code (the type of its video sample entries), and no description code</source>
        <translation>eine MP4- oder QuickTime-Datei hat einen Code, den verwendeten Code (den Typ ihrer Video-Sample-Einträge), und keinen Beschreibungscode</translation>
    </message>
    <message>
        <source>the Ogg page checksum</source>
        <translation>die Prüfsumme der Ogg-Seite</translation>
    </message>
    <message>
        <source>the CRC-32 elements around the code</source>
        <translation>die CRC-32-Elemente um den Code</translation>
    </message>
    <message>
        <source>first video frame</source>
        <translation>ersten Video-Frame</translation>
    </message>
    <message>
        <source>Its first video frame lies beyond the headers that are read to find it.</source>
        <translation>Ihr erstes Videobild liegt hinter den Köpfen, die gelesen werden, um es zu finden.</translation>
    </message>
    <message>
        <source>Its first video frame is not found before the file ends.</source>
        <translation>Ihr erstes Videobild findet sich nicht, bevor die Datei endet.</translation>
    </message>
    <message>
        <source>Its first video frame cannot be found before the file ends.</source>
        <translation>Ihr erstes Videobild lässt sich nicht finden, bevor die Datei endet.</translation>
    </message>
    <message>
        <source>Its first video frame lies past the end of the file.</source>
        <translation>Ihr erstes Videobild liegt hinter dem Ende der Datei.</translation>
    </message>
    <message>
        <source>Its first video frame is stored compressed or encrypted.</source>
        <translation>Ihr erstes Videobild ist komprimiert oder verschlüsselt gespeichert.</translation>
    </message>
    <message>
        <source>Its first video frame is in a laced block.</source>
        <translation>Ihr erstes Videobild steht in einem Block mit Lacing.</translation>
    </message>
    <message>
        <source>Its first video frame cannot be found: %1.</source>
        <translation>Ihr erstes Videobild lässt sich nicht finden: %1.</translation>
    </message>
    <message>
        <source>the chunk at offset %1 runs past its list</source>
        <translation>Der Chunk bei Offset %1 reicht über seine Liste hinaus</translation>
    </message>
    <message>
        <source>zero bytes stand where a chunk begins at offset %1</source>
        <translation>Wo bei Offset %1 ein Chunk beginnt, stehen Null-Bytes</translation>
    </message>
    <message>
        <source>no stream list is of a video stream</source>
        <translation>Keine Stream-Liste gehört zu einem Videostream</translation>
    </message>
    <message>
        <source>LIST movi holds no frame of the video stream</source>
        <translation>LIST movi enthält kein Bild des Videostreams</translation>
    </message>
    <message>
        <source>it is not an AVI file</source>
        <translation>Es ist keine AVI-Datei</translation>
    </message>
    <message>
        <source>LIST movi comes before the stream headers</source>
        <translation>LIST movi steht vor den Stream-Köpfen</translation>
    </message>
    <message>
        <source>the file has no LIST movi</source>
        <translation>Die Datei hat kein LIST movi</translation>
    </message>
    <message>
        <source>the element at offset %1 is damaged</source>
        <translation>Das Element bei Offset %1 ist beschädigt</translation>
    </message>
    <message>
        <source>the element at offset %1 runs past its parent</source>
        <translation>Das Element bei Offset %1 reicht über sein Elternelement hinaus</translation>
    </message>
    <message>
        <source>a number of its track is damaged</source>
        <translation>Eine Nummer ihrer Spur ist beschädigt</translation>
    </message>
    <message>
        <source>Tracks holds no video track</source>
        <translation>Tracks enthält keine Videospur</translation>
    </message>
    <message>
        <source>a block is damaged</source>
        <translation>Ein Block ist beschädigt</translation>
    </message>
    <message>
        <source>an element of unknown size is in a Cluster</source>
        <translation>In einem Cluster steht ein Element unbekannter Größe</translation>
    </message>
    <message>
        <source>it is not a Matroska file</source>
        <translation>Es ist keine Matroska-Datei</translation>
    </message>
    <message>
        <source>a Cluster comes before Tracks</source>
        <translation>Ein Cluster steht vor Tracks</translation>
    </message>
    <message>
        <source>an element of unknown size is in the Segment</source>
        <translation>Im Segment steht ein Element unbekannter Größe</translation>
    </message>
    <message>
        <source>no block of the video track is in the Segment</source>
        <translation>Im Segment steht kein Block der Videospur</translation>
    </message>
    <message>
        <source>no Ogg page begins at offset %1</source>
        <translation>Bei Offset %1 beginnt keine Ogg-Seite</translation>
    </message>
    <message>
        <source>no OGM video stream begins the file</source>
        <translation>Die Datei beginnt mit keinem OGM-Videostream</translation>
    </message>
    <message>
        <source>the video stream has no data packet</source>
        <translation>Der Videostream hat kein Datenpaket</translation>
    </message>
    <message>
        <source>%1 What the stream is cannot be told, and the code %2 names %3, not the family of the code the file holds: players might not decode it.</source>
        <translation>%1 Was der Stream ist, lässt sich nicht sagen, und der Code %2 bezeichnet %3, nicht die Familie des Codes, den die Datei trägt: Player könnten ihn nicht dekodieren.</translation>
    </message>
    <message>
        <source>Its header is damaged: the chunk %1 at offset %2 %3.</source>
        <translation>Ihr Kopf ist beschädigt: Der Chunk %1 bei Offset %2 %3.</translation>
    </message>
    <message>
        <source>claims %1 bytes, more than its list holds</source>
        <translation>beansprucht %1 Bytes, mehr als seine Liste enthält</translation>
    </message>
    <message>
        <source>is too short</source>
        <translation>ist zu kurz</translation>
    </message>
    <message>
        <source>has a video stream header but no format chunk after it</source>
        <translation>hat einen Videostream-Kopf, aber keinen Format-Chunk danach</translation>
    </message>
    <message>
        <source>Its Matroska header is damaged: %1.</source>
        <translation>Ihr Matroska-Kopf ist beschädigt: %1.</translation>
    </message>
    <message>
        <source>the %1 element at offset %2</source>
        <translation>Das Element %1 bei Offset %2</translation>
    </message>
    <message>
        <source>the element at offset %1 has an ID longer than %2 bytes</source>
        <translation>Das Element bei Offset %1 hat eine ID, die länger als %2 Bytes ist</translation>
    </message>
    <message>
        <source>the element at offset %1 has the invalid ID %2</source>
        <translation>Das Element bei Offset %1 hat die ungültige ID %2</translation>
    </message>
    <message>
        <source>the element size at offset %1 is longer than %2 bytes</source>
        <translation>Die Elementgröße bei Offset %1 ist länger als %2 Bytes</translation>
    </message>
    <message>
        <source>%1 runs past the end of its parent</source>
        <translation>%1 reicht über das Ende seines Elternelements hinaus</translation>
    </message>
    <message>
        <source>%1 has an unknown size, where its end must be known</source>
        <translation>%1 hat eine unbekannte Größe, wo sein Ende bekannt sein muss</translation>
    </message>
    <message>
        <source>%1 claims %2 bytes, more than its parent holds</source>
        <translation>%1 beansprucht %2 Bytes, mehr als sein Elternelement enthält</translation>
    </message>
    <message>
        <source>%1 holds a number of %2 bytes, more than 8</source>
        <translation>%1 enthält eine Zahl von %2 Bytes, mehr als 8</translation>
    </message>
    <message>
        <source>%1 follows the EBML header, where a Segment belongs</source>
        <translation>%1 folgt auf den EBML-Kopf, wo ein Segment hingehört</translation>
    </message>
    <message>
        <source>%1 is no element that a Segment holds</source>
        <translation>%1 ist kein Element, das ein Segment enthält</translation>
    </message>
    <message>
        <source>the CodecPrivate of its %1 video track holds %2 bytes, fewer than the 40 of a bitmap header</source>
        <translation>Das CodecPrivate ihrer Videospur %1 enthält %2 Bytes, weniger als die 40 eines Bitmap-Kopfes</translation>
    </message>
    <message>
        <source>the bitmap header of its video track gives its size as %1 bytes, fewer than 40</source>
        <translation>Der Bitmap-Kopf ihrer Videospur gibt seine Größe mit %1 Bytes an, weniger als 40</translation>
    </message>
    <message>
        <source>%1 repeats an element that its parent holds once</source>
        <translation>%1 wiederholt ein Element, das sein Elternelement nur einmal enthält</translation>
    </message>
    <message>
        <source>%1 is not the first element of its parent</source>
        <translation>%1 ist nicht das erste Element seines Elternelements</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes, not 4</source>
        <translation>%1 enthält %2 Bytes, nicht 4</translation>
    </message>
    <message>
        <source>It is a Matroska file that cannot be patched: %1.</source>
        <translation>Es ist eine Matroska-Datei, die sich nicht ändern lässt: %1.</translation>
    </message>
    <message>
        <source>%1 comes before its Tracks element</source>
        <translation>%1 steht vor ihrem Tracks-Element</translation>
    </message>
    <message>
        <source>a CRC-32 element covers its whole Segment, which lies beyond the part that is read</source>
        <translation>Ein CRC-32-Element deckt ihr ganzes Segment ab, das über den gelesenen Teil hinausreicht</translation>
    </message>
    <message>
        <source>Its video track has no codec ID, so it carries no FourCC.</source>
        <translation>Die Videospur der Datei hat keine Codec-ID und trägt daher keinen FourCC.</translation>
    </message>
    <message>
        <source>The codec private data of its video track is compressed or encrypted, so its FourCC cannot be changed in place.</source>
        <translation>Die privaten Codec-Daten ihrer Videospur sind komprimiert oder verschlüsselt, daher kann ihr FourCC nicht an Ort und Stelle geändert werden.</translation>
    </message>
    <message>
        <source>It is an EBML file of read version %1; only version 1 exists.</source>
        <translation>Es ist eine EBML-Datei der Leseversion %1; es gibt nur Version 1.</translation>
    </message>
    <message>
        <source>It is an EBML file of the document type &quot;%1&quot;, not a Matroska file.</source>
        <translation>Es ist eine EBML-Datei des Dokumenttyps „%1“, keine Matroska-Datei.</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 does not begin &quot;OggS&quot;.</source>
        <translation>Ihre Ogg-Seite bei Offset %1 beginnt nicht mit „OggS“.</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 has stream structure version %2; only version 0 exists.</source>
        <translation>Ihre Ogg-Seite bei Offset %1 hat die Stream-Strukturversion %2; es gibt nur Version 0.</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 has no segments.</source>
        <translation>Ihre Ogg-Seite bei Offset %1 hat keine Segmente.</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1</source>
        <translation>Ihre Ogg-Seite bei Offset %1</translation>
    </message>
    <message>
        <source>Its track header under the CRC-32 at offset %1</source>
        <translation>Ihr Spurkopf unter der CRC-32 bei Offset %1</translation>
    </message>
    <message>
        <source>It is not a playlist we read: %1.</source>
        <translation>Es ist keine Playlist, die wir lesen: %1.</translation>
    </message>
    <message>
        <source>its first line is not #EXTM3U</source>
        <translation>Ihre erste Zeile ist nicht #EXTM3U</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>Sie ist leer</translation>
    </message>
    <message>
        <source>a #EXT-X-BYTERANGE tag is not a length and an offset</source>
        <translation>Ein #EXT-X-BYTERANGE-Tag ist keine Länge mit Offset</translation>
    </message>
    <message>
        <source>a #EXT-X-MAP tag has no URI</source>
        <translation>Ein #EXT-X-MAP-Tag hat keine URI</translation>
    </message>
    <message>
        <source>a #EXT-X-MAP tag&apos;s BYTERANGE is not a length and an offset</source>
        <translation>Der BYTERANGE eines #EXT-X-MAP-Tags ist keine Länge mit Offset</translation>
    </message>
    <message>
        <source>a tag is cut short</source>
        <translation>Ein Tag bricht vorzeitig ab</translation>
    </message>
    <message>
        <source>a tag&apos;s attribute is not quoted</source>
        <translation>Ein Attribut eines Tags steht nicht in Anführungszeichen</translation>
    </message>
    <message>
        <source>it has no MPD element</source>
        <translation>Sie hat kein MPD-Element</translation>
    </message>
    <message>
        <source>a SegmentTemplate&apos;s initialization is not a template we read</source>
        <translation>Die initialization eines SegmentTemplate ist keine Vorlage, die wir lesen</translation>
    </message>
    <message>
        <source>an Initialization range is not two offsets</source>
        <translation>Ein Initialization-Bereich besteht nicht aus zwei Offsets</translation>
    </message>
    <message>
        <source>a Representation names no file for its init segment</source>
        <translation>Eine Representation nennt keine Datei für ihr Init-Segment</translation>
    </message>
    <message>
        <source>the range of its init segment lies beyond its end</source>
        <translation>der Bereich ihres Init-Segments liegt hinter ihrem Ende</translation>
    </message>
    <message>
        <source>it is not an MP4 init segment</source>
        <translation>es ist kein MP4-Init-Segment</translation>
    </message>
    <message>
        <source>the journal folder %1: %2</source>
        <translation>der Journal-Ordner %1: %2</translation>
    </message>
    <message>
        <source>it was replaced by a symbolic link since its folder was read; the link is not followed</source>
        <translation>Sie wurde durch einen symbolischen Link ersetzt, seit ihr Ordner gelesen wurde; dem Link wird nicht gefolgt</translation>
    </message>
    <message>
        <source>it was replaced by a link since its folder was read; the link is not followed</source>
        <translation>Sie wurde durch einen Link ersetzt, seit ihr Ordner gelesen wurde; dem Link wird nicht gefolgt</translation>
    </message>
    <message>
        <source>it is a symbolic link, which is not followed</source>
        <translation>Sie ist ein symbolischer Link, dem nicht gefolgt wird</translation>
    </message>
    <message>
        <source>it is a link, which is not followed</source>
        <translation>Sie ist ein Link, dem nicht gefolgt wird</translation>
    </message>
    <message>
        <source>the folder &quot;%1&quot; on its way is a symbolic link, which is not followed</source>
        <translation>Der Ordner „%1“ auf ihrem Weg ist ein symbolischer Link, dem nicht gefolgt wird</translation>
    </message>
    <message>
        <source>the folder &quot;%1&quot; on its way is a link, which is not followed</source>
        <translation>Der Ordner „%1“ auf ihrem Weg ist ein Link, dem nicht gefolgt wird</translation>
    </message>
    <message>
        <source>its path has an empty, &quot;.&quot; or &quot;..&quot; name in it</source>
        <translation>Ihr Pfad enthält einen leeren Namen, „.“ oder „..“</translation>
    </message>
    <message>
        <source>it is read-only (clear Read-only in its Properties, or `attrib -r` on it, to make it writable)</source>
        <translation>Sie ist schreibgeschützt (Schreibgeschützt in ihren Eigenschaften abwählen oder `attrib -r` darauf macht sie beschreibbar)</translation>
    </message>
    <message>
        <source>it is marked as a file of the system (`attrib -s` on it lifts that)</source>
        <translation>Sie ist als Systemdatei markiert (`attrib -s` darauf hebt das auf)</translation>
    </message>
    <message>
        <source>a file in an open folder cannot be opened on Windows</source>
        <translation>Eine Datei in einem geöffneten Ordner lässt sich unter Windows nicht öffnen</translation>
    </message>
    <message>
        <source>no Windows file can have this name</source>
        <translation>Keine Windows-Datei kann diesen Namen haben</translation>
    </message>
</context>
<context>
    <name>FileNames</name>
    <message>
        <source>Could not open &quot;%1&quot;.

More than one file in its folder has a name that is shown like this one, so which of them was chosen cannot be told. Give the file on the command line (velmora FILE) or drop it on the window.

No file was opened.</source>
        <translation>„%1“ konnte nicht geöffnet werden.

In ihrem Ordner wird mehr als eine Datei mit einem Namen wie diesem angezeigt, daher lässt sich nicht sagen, welche gewählt wurde. Geben Sie die Datei auf der Befehlszeile an (velmora DATEI) oder ziehen Sie sie auf das Fenster.

Es wurde keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>A file name cannot hold a zero character.</source>
        <translation>Ein Dateiname kann kein Nullzeichen enthalten.</translation>
    </message>
</context>
<context>
    <name>ManyFilesRows</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Container</source>
        <translation>Container</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Stream</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>Becomes (or why not)</source>
        <translation>Wird zu (oder warum nicht)</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>no: %1</source>
        <translation>nein: %1</translation>
    </message>
    <message>
        <source>reading…</source>
        <translation>wird gelesen…</translation>
    </message>
    <message>
        <source>right already</source>
        <translation>schon richtig</translation>
    </message>
    <message>
        <source>%1 (package; playlists: %2, init segments: %3)</source>
        <translation>%1 (Paket; Playlists: %2, Init-Segmente: %3)</translation>
    </message>
    <message>
        <source>no: needs %1</source>
        <translation>nein: braucht %1</translation>
    </message>
    <message>
        <source>no: it has %1 names (hard links), and a change would change it under every one</source>
        <translation>nein: die Datei hat %1 Namen (harte Links), und eine Änderung änderte sie unter jedem</translation>
    </message>
</context>
<context>
    <name>ManyFilesLogic</name>
    <message>
        <source>failed: %1 %2</source>
        <translation>fehlgeschlagen: %1 %2</translation>
    </message>
    <message>
        <source>Looking for files…</source>
        <translation>Dateien werden gesucht…</translation>
    </message>
    <message>
        <source>&amp;For:</source>
        <translation>&amp;Für:</translation>
    </message>
    <message>
        <source>Code:</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>u&amp;sed</source>
        <translation>&amp;verwendet</translation>
    </message>
    <message>
        <source>&amp;descr</source>
        <translation>&amp;Beschreib.</translation>
    </message>
    <message>
        <source>FourCC used</source>
        <translation>FourCC verwendet</translation>
    </message>
    <message>
        <source>FourCC descr</source>
        <translation>FourCC Beschreibung</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Velmora – 1 file</source>
        <translation>Velmora – 1 Datei</translation>
    </message>
    <message>
        <source>Velmora – %1 files</source>
        <translation>Velmora – %1 Dateien</translation>
    </message>
    <message>
        <source>No video files were found.</source>
        <translation>Es wurden keine Videodateien gefunden.</translation>
    </message>
    <message>
        <source>Reading the files…</source>
        <translation>Die Dateien werden gelesen…</translation>
    </message>
    <message>
        <source>1 file read.</source>
        <translation>1 Datei gelesen.</translation>
    </message>
    <message>
        <source>%1 files read.</source>
        <translation>%1 Dateien gelesen.</translation>
    </message>
    <message>
        <source>No file is planned for a change: nothing was written.</source>
        <translation>Für keine Datei ist eine Änderung vorgesehen: Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Applying…</source>
        <translation>Wird angewendet…</translation>
    </message>
    <message>
        <source>changed %1 → %2</source>
        <translation>geändert %1 → %2</translation>
    </message>
    <message>
        <source>changed the playlists&apos; lines alone</source>
        <translation>nur die Zeilen der Playlists geändert</translation>
    </message>
    <message>
        <source>changed the header; the code stays %1</source>
        <translation>Kopf geändert; der Code bleibt %1</translation>
    </message>
    <message>
        <source>descr %1 → %2</source>
        <translation>Beschreib. %1 → %2</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>Putting the files back…</source>
        <translation>Die Dateien werden zurückgesetzt…</translation>
    </message>
    <message>
        <source>put back</source>
        <translation>zurückgesetzt</translation>
    </message>
    <message>
        <source>unchanged (it holds the old bytes)</source>
        <translation>unverändert (sie enthält die alten Bytes)</translation>
    </message>
    <message>
        <source>%1: %2 of %3 changed.</source>
        <translation>%1: %2 von %3 geändert.</translation>
    </message>
    <message>
        <source>%1: %2 of %3 put back.</source>
        <translation>%1: %2 von %3 zurückgesetzt.</translation>
    </message>
    <message>
        <source>As they should be already: %1.</source>
        <translation>Schon wie gewünscht: %1.</translation>
    </message>
    <message>
        <source>Failed: %1 (see the Result column).</source>
        <translation>Fehlgeschlagen: %1 (siehe die Spalte Ergebnis).</translation>
    </message>
    <message>
        <source>Not begun, and unchanged: %1.</source>
        <translation>Nicht begonnen und unverändert: %1.</translation>
    </message>
    <message>
        <source>Finishing the files in hand; the rest stay as they are…</source>
        <translation>Die begonnenen Dateien werden fertiggestellt; die übrigen bleiben, wie sie sind…</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>%1: no display to show the window on (%2).</source>
        <translation>%1: Keine Anzeige, auf der das Fenster erscheinen kann (%2).</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Media files (%1)</source>
        <translation>Mediendateien (%1)</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Choose a file</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>FourCC used</source>
        <translation>FourCC verwendet</translation>
    </message>
    <message>
        <source>FourCC used:</source>
        <translation>Verwendet:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>FourCC descr</source>
        <translation>FourCC Beschreibung</translation>
    </message>
    <message>
        <source>FourCC descr:</source>
        <translation>Beschreib.:</translation>
    </message>
    <message>
        <source>Only a file on this computer can be dropped here: what was dropped is text, or the address of something elsewhere.

No file was opened.</source>
        <translation>Hier kann nur eine Datei dieses Computers abgelegt werden: Abgelegt wurde Text oder die Adresse von etwas anderswo.

Es wurde keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>The box &quot;%1&quot; is empty, and an empty box is not a code. A code of four zero bytes is written only by velmora-cli set --%2 &apos;&apos;.</source>
        <translation>Das Feld „%1“ ist leer, und ein leeres Feld ist kein Code. Einen Code aus vier Null-Bytes schreibt nur velmora-cli set --%2 &apos;&apos;.</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fertig!</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Stream: %1</source>
        <translation>Stream: %1</translation>
    </message>
    <message>
        <source>a code Velmora does not know</source>
        <translation>ein Code, den Velmora nicht kennt</translation>
    </message>
    <message>
        <source>Write it all the same?</source>
        <translation>Trotzdem schreiben?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot become &quot;%2&quot;: its code can become only %3.</source>
        <translation>„%1“ kann nicht zu „%2“ werden: Ihr Code kann nur zu %3 werden.</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: velmora [FILE]</source>
        <translation>Aufruf: velmora [DATEI]</translation>
    </message>
    <message>
        <source>Opens the window that changes the video codes (FourCC) in the header of an AVI, OGM or Matroska file,
with FILE loaded when it is given.

  --help     show this text
  --version  show the version

velmora-cli changes the codes of many files at once.</source>
        <translation>Öffnet das Fenster, das die Video-Codes (FourCC) im Kopf einer AVI-, OGM- oder Matroska-Datei ändert,
mit DATEI geladen, wenn sie angegeben ist.

  --help     zeigt diesen Text
  --version  zeigt die Version

velmora-cli ändert die Codes vieler Dateien auf einmal.</translation>
    </message>
    <message>
        <source>velmora: the window works on one file; velmora-cli changes the codes of many.</source>
        <translation>velmora: Das Fenster bearbeitet eine Datei; velmora-cli ändert die Codes vieler Dateien.</translation>
    </message>
    <message>
        <source>velmora: unknown option &quot;%1&quot;.</source>
        <translation>velmora: Unbekannte Option „%1“.</translation>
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
    <message numerus="yes">
        <source>%n items were dropped, but the window opens one file at a time; velmora-cli changes the codes of many files.

No file was opened.</source>
        <translation>
            <numerusform>%n Objekt wurde abgelegt, aber das Fenster öffnet eine Datei auf einmal; velmora-cli ändert die Codes vieler Dateien.

Es wurde keine Datei geöffnet.</numerusform>
            <numerusform>%n Objekte wurden abgelegt, aber das Fenster öffnet eine Datei auf einmal; velmora-cli ändert die Codes vieler Dateien.

Es wurde keine Datei geöffnet.</numerusform>
        </translation>
    </message>
    <message>
        <source>Only a file on this computer can be dropped here: what was dropped is text, or the address of something elsewhere.

No file was opened.</source>
        <translation>Hier kann nur eine Datei dieses Computers abgelegt werden: Abgelegt wurde Text oder die Adresse von etwas anderswo.

Es wurde keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>The codes were not applied to &quot;%1&quot;.

The box &quot;%2&quot; is empty, and an empty box is not a code. A code of four zero bytes is written only by velmora-cli set --%3 &apos;&apos;.

The file has not been modified.</source>
        <translation>Die Codes wurden nicht in „%1“ geschrieben.

Das Feld „%2“ ist leer, und ein leeres Feld ist kein Code. Einen Code aus vier Null-Bytes schreibt nur velmora-cli set --%3 &apos;&apos;.

Die Datei wurde nicht verändert.</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fertig!</translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>Could not open %1.</source>
        <translation>%1 konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Could not open %1 again to write it.</source>
        <translation>%1 konnte zum Schreiben nicht erneut geöffnet werden.</translation>
    </message>
    <message>
        <source>The codes were not applied to %1.</source>
        <translation>Die Codes wurden nicht in %1 geschrieben.</translation>
    </message>
    <message>
        <source>%1 changed since it was opened, so the codes were not applied.</source>
        <translation>%1 hat sich seit dem Öffnen verändert, deshalb wurden die Codes nicht geschrieben.</translation>
    </message>
    <message>
        <source>Could not read %1 again.</source>
        <translation>%1 konnte nicht erneut gelesen werden.</translation>
    </message>
    <message>
        <source>Could not write %1.</source>
        <translation>%1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Could not read back %1.</source>
        <translation>%1 konnte nach dem Schreiben nicht zurückgelesen werden.</translation>
    </message>
    <message>
        <source>Could not repair %1.</source>
        <translation>%1 konnte nicht repariert werden.</translation>
    </message>
    <message>
        <source>%1 changed since it was looked at.</source>
        <translation>%1 hat sich seit dem Ansehen verändert.</translation>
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
        <source>The file may be damaged: it may hold only part of the new header.</source>
        <translation>Die Datei ist vielleicht beschädigt: Sie enthält womöglich nur einen Teil des neuen Kopfes.</translation>
    </message>
    <message>
        <source>The file has not been modified.</source>
        <translation>Die Datei wurde nicht verändert.</translation>
    </message>
</context>
</TS>

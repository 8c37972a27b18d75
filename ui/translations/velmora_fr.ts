<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: velmora [FILE]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the window that changes the video codes (FourCC) in the header of an AVI or OGM file,
with FILE loaded when it is given.

  --help     show this text
  --version  show the version

velmora-cli changes the codes of many files at once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: the window works on one file; velmora-cli changes the codes of many.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: unknown option &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileNames</name>
    <message>
        <source>Could not open &quot;%1&quot;.

More than one file in its folder has a name that is shown like this one, so which of them was chosen cannot be told. Give the file on the command line (velmora FILE) or drop it on the window.

No file was opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file name cannot hold a zero character.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>%1: no display to show the window on (%2).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Media files (*.avi, *.ogm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FourCC used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FourCC used:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FourCC descr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FourCC descr:</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n items were dropped, but the window opens one file at a time; velmora-cli changes the codes of many files.

No file was opened.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Only a file on this computer can be dropped here: what was dropped is text, or the address of something elsewhere.

No file was opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The codes were not applied to &quot;%1&quot;.

The box &quot;%2&quot; is empty, and an empty box is not a code. A code of four zero bytes is written only by velmora-cli set --%3 &apos;&apos;.

The file has not been modified.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

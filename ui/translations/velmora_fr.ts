<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: velmora [FILE]</source>
        <translation>Usage : velmora [FICHIER]</translation>
    </message>
    <message>
        <source>Opens the window that changes the video codes (FourCC) in the header of an AVI, OGM or Matroska file,
with FILE loaded when it is given.

  --help     show this text
  --version  show the version

velmora-cli changes the codes of many files at once.</source>
        <translation>Ouvre la fenêtre qui change les codes vidéo (FourCC) dans l’en-tête d’un fichier AVI, OGM ou Matroska,
avec FICHIER chargé s’il est donné.

  --help     affiche ce texte
  --version  affiche la version

velmora-cli change les codes de nombreux fichiers à la fois.</translation>
    </message>
    <message>
        <source>velmora: the window works on one file; velmora-cli changes the codes of many.</source>
        <translation>velmora : la fenêtre travaille sur un seul fichier ; velmora-cli change les codes de plusieurs.</translation>
    </message>
    <message>
        <source>velmora: unknown option &quot;%1&quot;.</source>
        <translation>velmora : option inconnue « %1 ».</translation>
    </message>
</context>
<context>
    <name>FileNames</name>
    <message>
        <source>Could not open &quot;%1&quot;.

More than one file in its folder has a name that is shown like this one, so which of them was chosen cannot be told. Give the file on the command line (velmora FILE) or drop it on the window.

No file was opened.</source>
        <translation>Impossible d’ouvrir « %1 ».

Plusieurs fichiers de son dossier ont un nom affiché comme celui-ci ; on ne peut donc pas savoir lequel a été choisi. Donnez le fichier sur la ligne de commande (velmora FICHIER) ou déposez-le sur la fenêtre.

Aucun fichier n’a été ouvert.</translation>
    </message>
    <message>
        <source>A file name cannot hold a zero character.</source>
        <translation>Un nom de fichier ne peut pas contenir de caractère nul.</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>%1: no display to show the window on (%2).</source>
        <translation>%1 : aucun écran où afficher la fenêtre (%2).</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Media files (%1)</source>
        <translation>Fichiers multimédias (%1)</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Choose a file</source>
        <translation>Choisir un fichier</translation>
    </message>
    <message>
        <source>FourCC used</source>
        <translation>FourCC utilisé</translation>
    </message>
    <message>
        <source>FourCC used:</source>
        <translation>Utilisé :</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>FourCC descr</source>
        <translation>FourCC description</translation>
    </message>
    <message>
        <source>FourCC descr:</source>
        <translation>Description :</translation>
    </message>
    <message numerus="yes">
        <source>%n items were dropped, but the window opens one file at a time; velmora-cli changes the codes of many files.

No file was opened.</source>
        <translation>
            <numerusform>%n élément a été déposé, mais la fenêtre n’ouvre qu’un fichier à la fois ; velmora-cli change les codes de plusieurs fichiers.

Aucun fichier n’a été ouvert.</numerusform>
            <numerusform>%n éléments ont été déposés, mais la fenêtre n’ouvre qu’un fichier à la fois ; velmora-cli change les codes de plusieurs fichiers.

Aucun fichier n’a été ouvert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Only a file on this computer can be dropped here: what was dropped is text, or the address of something elsewhere.

No file was opened.</source>
        <translation>Seul un fichier de cet ordinateur peut être déposé ici : ce qui a été déposé est du texte, ou l’adresse de quelque chose d’ailleurs.

Aucun fichier n’a été ouvert.</translation>
    </message>
    <message>
        <source>The codes were not applied to &quot;%1&quot;.

The box &quot;%2&quot; is empty, and an empty box is not a code. A code of four zero bytes is written only by velmora-cli set --%3 &apos;&apos;.

The file has not been modified.</source>
        <translation>Les codes n’ont pas été écrits dans « %1 ».

La case « %2 » est vide, et une case vide n’est pas un code. Seul velmora-cli set --%3 &apos;&apos; écrit un code de quatre octets nuls.

Le fichier n’a pas été modifié.</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Terminé !</translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>Could not open %1.</source>
        <translation>Impossible d’ouvrir %1.</translation>
    </message>
    <message>
        <source>Could not open %1 again to write it.</source>
        <translation>Impossible de rouvrir %1 pour l’écrire.</translation>
    </message>
    <message>
        <source>The codes were not applied to %1.</source>
        <translation>Les codes n’ont pas été appliqués à %1.</translation>
    </message>
    <message>
        <source>%1 changed since it was opened, so the codes were not applied.</source>
        <translation>%1 a changé depuis son ouverture, les codes n’ont donc pas été appliqués.</translation>
    </message>
    <message>
        <source>Could not read %1 again.</source>
        <translation>Impossible de relire %1.</translation>
    </message>
    <message>
        <source>Could not write %1.</source>
        <translation>Impossible d’écrire %1.</translation>
    </message>
    <message>
        <source>Could not read back %1.</source>
        <translation>Impossible de relire %1 après l’écriture.</translation>
    </message>
    <message>
        <source>Could not repair %1.</source>
        <translation>Impossible de réparer %1.</translation>
    </message>
    <message>
        <source>%1 changed since it was looked at.</source>
        <translation>%1 a changé depuis son examen.</translation>
    </message>
    <message>
        <source>The reason: %1.</source>
        <translation>La raison : %1.</translation>
    </message>
    <message>
        <source>Open it again to see its codes.</source>
        <translation>Ouvrez-le de nouveau pour voir ses codes.</translation>
    </message>
    <message>
        <source>The file may be damaged: it may hold only part of the new header.</source>
        <translation>Le fichier est peut-être endommagé : il ne contient peut-être qu’une partie du nouvel en-tête.</translation>
    </message>
    <message>
        <source>The file has not been modified.</source>
        <translation>Le fichier n’a pas été modifié.</translation>
    </message>
</context>
</TS>

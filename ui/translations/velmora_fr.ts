<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CommandLine</name>
    <message>
        <source>velmora: unknown option &quot;%1&quot;.</source>
        <translation>velmora : option inconnue « %1 ».</translation>
    </message>
    <message>
        <source>or</source>
        <translation>ou</translation>
    </message>
    <message>
        <source>Usage: velmora [--for PLAYER] [FILE|FOLDER]...</source>
        <translation>Usage : velmora [--for LECTEUR] [FICHIER|DOSSIER]...</translation>
    </message>
    <message>
        <source>Opens the window that changes the video codes (FourCC) in the header of an AVI, OGM, Matroska or MP4 file,
with FILE loaded when it is given. Several files, or a folder, open the window for
many files, which lists each with what it becomes for the player chosen.

  --for PLAYER  the many-files window&apos;s choice: %1
  --help        show this text
  --version     show the version

velmora-cli changes the codes of many files from a terminal.</source>
        <translation>Ouvre la fenêtre qui change les codes vidéo (FourCC) dans l&apos;en-tête d&apos;un fichier AVI, OGM, Matroska ou MP4,
avec FICHIER chargé s&apos;il est donné. Plusieurs fichiers, ou un dossier, ouvrent la fenêtre
pour plusieurs fichiers, qui montre pour chacun ce qu&apos;il devient pour le lecteur choisi.

  --for LECTEUR  le choix de la fenêtre pour plusieurs fichiers : %1
  --help         affiche ce texte
  --version      affiche la version

velmora-cli change les codes de nombreux fichiers depuis un terminal.</translation>
    </message>
    <message>
        <source>velmora: --for takes %1, not &quot;%2&quot;.</source>
        <translation>velmora : --for prend %1, pas « %2 ».</translation>
    </message>
    <message>
        <source>velmora: --for needs a player: %1.</source>
        <translation>velmora : --for demande un lecteur : %1.</translation>
    </message>
</context>
<context>
    <name>Sentences</name>
    <message>
        <source>It is not there: it may have been moved, renamed or removed since the change.</source>
        <translation>Il n’est pas là : il a peut-être été déplacé, renommé ou supprimé depuis la modification.</translation>
    </message>
    <message>
        <source>a byte to change lies past its byte range, in a media segment</source>
        <translation>un octet à modifier se trouve au-delà de sa plage d’octets, dans un segment de média</translation>
    </message>
    <message>
        <source>&quot;%1&quot; writes the codecs &quot;%2&quot; with XML references, which cannot change in place</source>
        <translation>« %1 » écrit les codecs « %2 » avec des références XML, qui ne peuvent être modifiées sur place</translation>
    </message>
    <message>
        <source>a reference is not one of XML&apos;s own</source>
        <translation>une référence n’est pas une de celles de XML</translation>
    </message>
    <message>
        <source>an element is closed that is not open, or left open</source>
        <translation>un élément est fermé sans être ouvert, ou reste ouvert</translation>
    </message>
    <message>
        <source>its document type declaration may define entities of its own</source>
        <translation>sa déclaration de type de document peut définir ses propres entités</translation>
    </message>
    <message>
        <source>it holds more than its one root element</source>
        <translation>il contient plus que son unique élément racine</translation>
    </message>
    <message>
        <source>its elements are nested more than 256 deep</source>
        <translation>ses éléments sont imbriqués sur plus de 256 niveaux</translation>
    </message>
    <message>
        <source>a tag gives one attribute twice</source>
        <translation>une balise donne deux fois un même attribut</translation>
    </message>
    <message>
        <source>a tag&apos;s quoted attribute is not closed</source>
        <translation>un attribut entre guillemets d’une balise n’est pas fermé</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Impossible d’ouvrir « %1 ».</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot; again to write it.</source>
        <translation>Impossible de rouvrir « %1 » pour l’écrire.</translation>
    </message>
    <message>
        <source>The codes were not applied to &quot;%1&quot;.</source>
        <translation>Les codes n’ont pas été appliqués à « %1 ».</translation>
    </message>
    <message>
        <source>&quot;%1&quot; changed since it was opened, so the codes were not applied.</source>
        <translation>« %1 » a changé depuis son ouverture, les codes n’ont donc pas été appliqués.</translation>
    </message>
    <message>
        <source>Could not read &quot;%1&quot; again.</source>
        <translation>Impossible de relire « %1 ».</translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;.</source>
        <translation>Impossible d’écrire « %1 ».</translation>
    </message>
    <message>
        <source>Could not read back &quot;%1&quot;.</source>
        <translation>Impossible de relire « %1 » après l’écriture.</translation>
    </message>
    <message>
        <source>Could not repair &quot;%1&quot;.</source>
        <translation>Impossible de réparer « %1 ».</translation>
    </message>
    <message>
        <source>&quot;%1&quot; changed since it was looked at.</source>
        <translation>« %1 » a changé depuis son examen.</translation>
    </message>
    <message>
        <source>The file has not been modified.</source>
        <translation>Le fichier n’a pas été modifié.</translation>
    </message>
    <message>
        <source>The file may be damaged: it may hold only part of the new header.</source>
        <translation>Le fichier est peut-être endommagé : il ne contient peut-être qu’une partie du nouvel en-tête.</translation>
    </message>
    <message>
        <source>The change was written and read back from the storage as meant; the system then reported an error when the file was closed.</source>
        <translation>La modification a été écrite et relue depuis le support telle que voulue ; le système a ensuite signalé une erreur à la fermeture du fichier.</translation>
    </message>
    <message>
        <source>Not modified.</source>
        <translation>Non modifié.</translation>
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
        <source>%1 and %2</source>
        <translation>%1 et %2</translation>
    </message>
    <message>
        <source>It is %1; Velmora changes the codes of %2 files only.</source>
        <translation>C’est %1 ; Velmora ne change que les codes des fichiers %2.</translation>
    </message>
    <message>
        <source>It is not an AVI file that can be patched: &quot;%1&quot; was expected where the file has %2 at offset %3.</source>
        <translation>Ce n’est pas un fichier AVI modifiable : « %1 » était attendu à la position %3, où le fichier contient %2.</translation>
    </message>
    <message>
        <source>It is a WebM file: its video tracks carry no FourCC.</source>
        <translation>C’est un fichier WebM : ses pistes vidéo ne portent pas de FourCC.</translation>
    </message>
    <message>
        <source>Its video track is %1, which carries no FourCC.</source>
        <translation>Sa piste vidéo est %1, qui ne porte pas de FourCC.</translation>
    </message>
    <message>
        <source>a PNG image</source>
        <translation>une image PNG</translation>
    </message>
    <message>
        <source>a JPEG image</source>
        <translation>une image JPEG</translation>
    </message>
    <message>
        <source>a GIF image</source>
        <translation>une image GIF</translation>
    </message>
    <message>
        <source>an MPEG program stream</source>
        <translation>un flux de programme MPEG</translation>
    </message>
    <message>
        <source>an MPEG transport stream</source>
        <translation>un flux de transport MPEG</translation>
    </message>
    <message>
        <source>a raw H.264 video stream</source>
        <translation>un flux vidéo H.264 brut</translation>
    </message>
    <message>
        <source>a WAV audio file</source>
        <translation>un fichier audio WAV</translation>
    </message>
    <message>
        <source>a FLAC audio file</source>
        <translation>un fichier audio FLAC</translation>
    </message>
    <message>
        <source>an MP3 audio file</source>
        <translation>un fichier audio MP3</translation>
    </message>
    <message>
        <source>an Ogg file without an OGM video stream</source>
        <translation>un fichier Ogg sans flux vidéo OGM</translation>
    </message>
    <message>
        <source>an Ogg Theora video</source>
        <translation>une vidéo Ogg Theora</translation>
    </message>
    <message>
        <source>an Ogg audio file</source>
        <translation>un fichier audio Ogg</translation>
    </message>
    <message>
        <source>an Ogg Vorbis audio file</source>
        <translation>un fichier audio Ogg Vorbis</translation>
    </message>
    <message>
        <source>an Ogg Opus audio file</source>
        <translation>un fichier audio Ogg Opus</translation>
    </message>
    <message>
        <source>an Ogg FLAC audio file</source>
        <translation>un fichier audio Ogg FLAC</translation>
    </message>
    <message>
        <source>The file is too short for a video file: it has %1 bytes where %2 are needed.</source>
        <translation>Le fichier est trop court pour un fichier vidéo : il a %1 octets là où il en faut %2.</translation>
    </message>
    <message>
        <source>The file is too short for its %1: it has %2 bytes where %3 are needed.</source>
        <translation>Le fichier est trop court pour son %1 : il a %2 octets là où il en faut %3.</translation>
    </message>
    <message>
        <source>Its %1 would need more than %2 bytes read beyond the first 65536 of the file, more than Velmora reads.</source>
        <translation>Son %1 demanderait de lire plus de %2 octets au-delà des 65536 premiers du fichier, plus que ce que Velmora lit.</translation>
    </message>
    <message>
        <source>Its video stream&apos;s header is not within the first %2 %3 of its %1; Velmora walks no further.</source>
        <translation>L’en-tête de son flux vidéo ne se trouve pas parmi les %2 %3 du début de son %1 ; Velmora n’en parcourt pas davantage.</translation>
    </message>
    <message>
        <source>chunks</source>
        <translation>blocs</translation>
    </message>
    <message>
        <source>elements</source>
        <translation>éléments</translation>
    </message>
    <message>
        <source>Ogg pages</source>
        <translation>pages Ogg</translation>
    </message>
    <message>
        <source>Its checksum at offset %1 lies apart from the header&apos;s first bytes, where repair does not mend.</source>
        <translation>Sa somme de contrôle à la position %1 se trouve hors des premiers octets de l’en-tête, où la réparation ne répare pas.</translation>
    </message>
    <message>
        <source>A CRC-32 covers its Tracks element of %1 bytes, more than the %2 that Velmora reads at once to check it.</source>
        <translation>Un CRC-32 couvre son élément Tracks de %1 octets, plus que les %2 que Velmora lit d’un coup pour le vérifier.</translation>
    </message>
    <message>
        <source>AVI header</source>
        <translation>en-tête AVI</translation>
    </message>
    <message>
        <source>Ogg stream headers</source>
        <translation>en-tête des flux Ogg</translation>
    </message>
    <message>
        <source>Matroska header</source>
        <translation>en-tête Matroska</translation>
    </message>
    <message>
        <source>MP4 header</source>
        <translation>en-tête MP4</translation>
    </message>
    <message>
        <source>Its header holds no video stream.</source>
        <translation>Son en-tête ne contient aucun flux vidéo.</translation>
    </message>
    <message>
        <source>Its header holds no video stream: it has the streams %1.</source>
        <translation>Son en-tête ne contient aucun flux vidéo, seulement les flux %1.</translation>
    </message>
    <message>
        <source>No OGM video stream header is among its first Ogg pages.</source>
        <translation>Aucun en-tête de flux vidéo OGM ne figure parmi ses premières pages Ogg.</translation>
    </message>
    <message>
        <source>Its Segment holds no Tracks element.</source>
        <translation>Son Segment ne contient aucun élément Tracks.</translation>
    </message>
    <message>
        <source>Its Segment ends without a Tracks element.</source>
        <translation>Son Segment se termine sans élément Tracks.</translation>
    </message>
    <message>
        <source>Its Tracks element holds no video track.</source>
        <translation>Son élément Tracks ne contient aucune piste vidéo.</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 is damaged: the page checksum does not match. If an apply of Velmora was cut short, `velmora-cli repair` can make the page valid again.</source>
        <translation>Sa page Ogg à la position %1 est endommagée : la somme de contrôle de la page ne correspond pas. Si une application de Velmora a été interrompue, `velmora-cli repair` peut rendre la page de nouveau valide.</translation>
    </message>
    <message>
        <source>Its Matroska header is damaged: the CRC-32 stored at offset %1 does not match the data it covers. If an apply of Velmora was cut short, `velmora-cli repair` can make it valid again.</source>
        <translation>Son en-tête Matroska est endommagé : le CRC-32 enregistré à la position %1 ne correspond pas aux données qu’il couvre. Si une application de Velmora a été interrompue, `velmora-cli repair` peut le rendre de nouveau valide.</translation>
    </message>
    <message>
        <source>The code &quot;%1&quot; has a character that a code cannot hold: only ISO-8859-1 (Latin-1) characters can be stored.</source>
        <translation>Le code « %1 » contient un caractère qu’un code ne peut pas contenir : seuls les caractères ISO-8859-1 (Latin-1) peuvent être enregistrés.</translation>
    </message>
    <message>
        <source>No header buffer is allocated.</source>
        <translation>Aucun tampon d’en-tête n’est alloué.</translation>
    </message>
    <message>
        <source>No file is open.</source>
        <translation>Aucun fichier n’est ouvert.</translation>
    </message>
    <message>
        <source>The undo journal could not take its line, so the file was left as it is (%1).</source>
        <translation>Le journal d’annulation n’a pas pu recevoir sa ligne, le fichier est donc resté tel quel (%1).</translation>
    </message>
    <message>
        <source>it is read-only (`chmod u+w` on it, or its Permissions in a file manager, make it writable)</source>
        <translation>il est en lecture seule (`chmod u+w` dessus, ou ses permissions dans un gestionnaire de fichiers, le rendent modifiable)</translation>
    </message>
    <message>
        <source>it grants no one reading or writing (`chmod u+rw` on it, or its Permissions in a file manager, make it readable and writable)</source>
        <translation>il n’accorde à personne la lecture ni l’écriture (`chmod u+rw` sur lui, ou ses Permissions dans un gestionnaire de fichiers, le rendent lisible et modifiable)</translation>
    </message>
    <message>
        <source>it is marked immutable (as root, `chattr -i` lifts that)</source>
        <translation>il est marqué immuable (en tant que root, `chattr -i` lève cette marque)</translation>
    </message>
    <message>
        <source>it is marked append-only (as root, `chattr -a` lifts that)</source>
        <translation>il est marqué « ajout seul » (en tant que root, `chattr -a` lève cette marque)</translation>
    </message>
    <message>
        <source>another program has it locked</source>
        <translation>un autre programme l’a verrouillé</translation>
    </message>
    <message>
        <source>another program is using the file</source>
        <translation>un autre programme utilise le fichier</translation>
    </message>
    <message>
        <source>another program is writing to this file</source>
        <translation>un autre programme est en train d’écrire dans ce fichier</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 is damaged: the page checksum does not match.</source>
        <translation>Sa page Ogg à la position %1 est endommagée : la somme de contrôle de la page ne correspond pas.</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>c’est un dossier, pas un fichier</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>the name is a reserved device name on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension); rename the file to work on it</source>
        <translation>le nom est un nom de périphérique réservé sous Windows (CON, PRN, AUX, NUL, COM1 à COM9, LPT1 à LPT9, avec n&apos;importe quelle extension) ; renommez le fichier pour travailler dessus</translation>
    </message>
    <message>
        <source>the name holds a zero byte, which no file name can</source>
        <translation>le nom contient un octet nul, ce qu’aucun nom de fichier ne peut contenir</translation>
    </message>
    <message>
        <source>nothing more could be written</source>
        <translation>plus rien n’a pu être écrit</translation>
    </message>
    <message>
        <source>it is a folder; give -r to work on the files in it</source>
        <translation>c’est un dossier ; donnez -r pour traiter les fichiers qu’il contient</translation>
    </message>
    <message>
        <source>the folder could not be read: %1</source>
        <translation>le dossier n’a pas pu être lu : %1</translation>
    </message>
    <message>
        <source>the folder could not be read to its end: %1</source>
        <translation>le dossier n’a pas pu être lu jusqu’au bout : %1</translation>
    </message>
    <message>
        <source>Another file now has its name.</source>
        <translation>Un autre fichier porte maintenant son nom.</translation>
    </message>
    <message>
        <source>Its length is not what it was.</source>
        <translation>Sa longueur n’est plus la même.</translation>
    </message>
    <message>
        <source>An earlier apply of Velmora stopped part-way, so its header may be only partly written.</source>
        <translation>Une application précédente de Velmora s’est arrêtée en cours de route, son en-tête n’est donc peut-être écrit qu’en partie.</translation>
    </message>
    <message>
        <source>Another program changed its header.</source>
        <translation>Un autre programme a modifié son en-tête.</translation>
    </message>
    <message>
        <source>Another program wrote to it.</source>
        <translation>Un autre programme y a écrit.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names &quot;%2&quot;, an absolute URL; only files in the playlist&apos;s folder are changed</source>
        <translation>« %1 » désigne « %2 », une URL absolue ; seuls les fichiers du dossier de la playlist sont modifiés</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names &quot;%2&quot;, which lies outside the playlist&apos;s folder</source>
        <translation>« %1 » désigne « %2 », qui se trouve hors du dossier de la playlist</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names &quot;%2&quot;, which is missing</source>
        <translation>« %1 » désigne « %2 », qui est absent</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names &quot;%2&quot;, which cannot be opened: %3</source>
        <translation>« %1 » désigne « %2 », qui ne peut pas être ouvert : %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is larger than 16 MiB, more than a playlist is read</source>
        <translation>« %1 » dépasse 16 Mio, plus que ce qui est lu d&apos;une playlist</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read as a playlist: %2</source>
        <translation>« %1 » ne peut pas être lu comme une playlist : %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; gives the codecs &quot;%2&quot;, but its init segment &quot;%3&quot; is coded %4</source>
        <translation>« %1 » indique les codecs « %2 », mais son segment d&apos;initialisation « %3 » est codé %4</translation>
    </message>
    <message>
        <source>its init segment &quot;%1&quot; cannot change: %2</source>
        <translation>son segment d&apos;initialisation « %1 » ne peut pas être modifié : %2</translation>
    </message>
    <message>
        <source>%1; so no file of the package was changed</source>
        <translation>%1 ; aucun fichier du paquet n&apos;a donc été modifié</translation>
    </message>
    <message>
        <source>%1; the files of the package written before it stay changed (%2), and velmora-cli undo puts them back</source>
        <translation>%1 ; les fichiers du paquet écrits avant lui restent modifiés (%2), et velmora-cli undo les rétablit</translation>
    </message>
    <message>
        <source>%1; the files of the package written before it were put back (%2), so no file of the package was changed</source>
        <translation>%1 ; les fichiers du paquet écrits avant lui ont été remis comme avant (%2), aucun fichier du paquet n&apos;a donc été modifié</translation>
    </message>
    <message>
        <source>no init segment of the package has a video track</source>
        <translation>aucun segment d&apos;initialisation du paquet n&apos;a de piste vidéo</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is larger than 512 KiB, more than a playlist given new attributes is written: its variants&apos; lines get no VIDEO-RANGE or other attribute Apple&apos;s players read besides the code</source>
        <translation>« %1 » dépasse 512 Kio, plus que ce qui est écrit d&apos;une playlist qui reçoit de nouveaux attributs : les lignes de ses variantes ne reçoivent ni VIDEO-RANGE ni aucun autre attribut que les lecteurs d&apos;Apple lisent en plus du code</translation>
    </message>
    <message>
        <source>its variants&apos; lines get what Apple&apos;s players read besides the code</source>
        <translation>les lignes de ses variantes reçoivent ce que les lecteurs d&apos;Apple lisent en plus du code</translation>
    </message>
    <message>
        <source>Its header changed since it was looked at, so it was not repaired.</source>
        <translation>Son en-tête a changé depuis son examen, il n’a donc pas été réparé.</translation>
    </message>
    <message>
        <source>The system could not confirm that the new header reached the disk. %1</source>
        <translation>Le système n’a pas pu confirmer que le nouvel en-tête a atteint le disque. %1</translation>
    </message>
    <message>
        <source>The undo journal has no place: no folder for it is set.</source>
        <translation>Le journal d’annulation n’a pas de place : aucun dossier n’est défini pour lui.</translation>
    </message>
    <message>
        <source>The undo journal &quot;%1&quot; could not be made: %2.</source>
        <translation>Le journal d’annulation « %1 » n’a pas pu être créé : %2.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; could not be opened: %2.</source>
        <translation>Le journal « %1 » n’a pas pu être ouvert : %2.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; could not be read: %2.</source>
        <translation>Le journal « %1 » n’a pas pu être lu : %2.</translation>
    </message>
    <message>
        <source>The undo journal &quot;%1&quot; could not be written: %2.</source>
        <translation>Le journal d’annulation « %1 » n’a pas pu être écrit : %2.</translation>
    </message>
    <message>
        <source>The undo journal &quot;%1&quot; could not be synced: %2.</source>
        <translation>Le journal d’annulation « %1 » n’a pas pu être synchronisé : %2.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; is a link; a journal is never taken through a link.</source>
        <translation>Le journal « %1 » est un lien ; un journal n’est jamais pris à travers un lien.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; is not a regular file.</source>
        <translation>Le journal « %1 » n’est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; belongs to another user.</source>
        <translation>Le journal « %1 » appartient à un autre utilisateur.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an undo journal: its first line is not a journal&apos;s.</source>
        <translation>« %1 » n’est pas un journal d’annulation : sa première ligne n’est pas celle d’un journal.</translation>
    </message>
    <message>
        <source>The journal folder &quot;%1&quot;: %2.</source>
        <translation>Le dossier des journaux « %1 » : %2.</translation>
    </message>
    <message>
        <source>The journal folder &quot;%1&quot; belongs to another user, so no journal is kept or taken there.</source>
        <translation>Le dossier des journaux « %1 » appartient à un autre utilisateur : aucun journal n’y est tenu ni pris.</translation>
    </message>
    <message>
        <source>Other users may write in the journal folder &quot;%1&quot;, so no journal is kept or taken there (chmod go-w makes it the user&apos;s alone).</source>
        <translation>D’autres utilisateurs peuvent écrire dans le dossier des journaux « %1 » : aucun journal n’y est tenu ni pris (chmod go-w le réserve à l’utilisateur).</translation>
    </message>
    <message>
        <source>There is no journal in &quot;%1&quot;.</source>
        <translation>Il n’y a aucun journal dans « %1 ».</translation>
    </message>
    <message>
        <source>Every journal in &quot;%1&quot; is undone already or names no change: there is nothing to undo.</source>
        <translation>Chaque journal de « %1 » est déjà annulé ou ne nomme aucun changement : il n’y a rien à annuler.</translation>
    </message>
    <message>
        <source>It is shorter than the bytes the journal names.</source>
        <translation>Il est plus court que les octets que nomme le journal.</translation>
    </message>
    <message>
        <source>The system could not confirm that the old bytes reached the disk. %1</source>
        <translation>Le système n’a pas pu confirmer que les anciens octets ont atteint le disque. %1</translation>
    </message>
    <message>
        <source>The bytes read back are not the old bytes that were written.</source>
        <translation>Les octets relus ne sont pas les anciens octets qui ont été écrits.</translation>
    </message>
    <message>
        <source>It holds neither the bytes that were written nor the ones before: another program has changed it since.</source>
        <translation>Il ne contient ni les octets écrits ni ceux d’avant : un autre programme l’a modifié depuis.</translation>
    </message>
    <message>
        <source>%1 is damaged, and no journal record of a change of this file explains it, so it is not repaired.</source>
        <translation>%1 est endommagé, et aucune entrée de journal d’un changement de ce fichier ne l’explique : il n’est pas réparé.</translation>
    </message>
    <message>
        <source>%1 is damaged, and no journal record of a change of this file explains it, so it is not repaired. The code %2 would make its checksum fit; `repair --code %3` writes it, if it is the code the file held.</source>
        <translation>%1 est endommagé, et aucune entrée de journal d’un changement de ce fichier ne l’explique : il n’est pas réparé. Le code %2 ferait correspondre sa somme de contrôle ; `repair --code %3` l’écrit, si c’est le code que le fichier avait.</translation>
    </message>
    <message>
        <source>The header read back is not the header that was written.</source>
        <translation>L’en-tête relu n’est pas celui qui a été écrit.</translation>
    </message>
    <message>
        <source>It carries a C2PA manifest, whose signature covers the bytes changed: the manifest no longer verifies.</source>
        <translation>Il porte un manifeste C2PA dont la signature couvre les octets modifiés : le manifeste ne se vérifie plus.</translation>
    </message>
    <message>
        <source>Its modification time could not be kept: only its owner may set it.</source>
        <translation>Sa date de modification n’a pas pu être conservée : seul son propriétaire peut la fixer.</translation>
    </message>
    <message>
        <source>Apple devices</source>
        <translation>Appareils Apple</translation>
    </message>
    <message>
        <source>DivX players</source>
        <translation>Lecteurs DivX</translation>
    </message>
    <message>
        <source>a remux to %1</source>
        <translation>un remultiplexage en %1</translation>
    </message>
    <message>
        <source>a re-encode to %1</source>
        <translation>un réencodage en %1</translation>
    </message>
    <message>
        <source>its first video frame read, to tell what the stream is (%1)</source>
        <translation>la lecture de sa première image vidéo, pour dire ce qu’est le flux (%1)</translation>
    </message>
    <message>
        <source>a stream in HEVC, H.264 or Dolby Vision; its code %1 is not one changed here</source>
        <translation>un flux HEVC, H.264 ou Dolby Vision ; son code %1 n’est pas de ceux changés ici</translation>
    </message>
    <message>
        <source>Its Dolby Vision configuration is missing: an entry coded as %1 needs its dvcC, dvvC or dvwC box.</source>
        <translation>Sa configuration Dolby Vision manque : une entrée codée %1 a besoin de sa boîte dvcC, dvvC ou dvwC.</translation>
    </message>
    <message>
        <source>It is %1, which has no base layer an HEVC or H.264 decoder shows right: coded as %2 it would play in wrong colours.</source>
        <translation>C’est du %1, sans couche de base qu’un décodeur HEVC ou H.264 affiche correctement : codé %2, il serait lu avec de fausses couleurs.</translation>
    </message>
    <message>
        <source>It is %1, which Safari refuses when it is coded as %2.</source>
        <translation>C’est du %1, que Safari refuse quand il est codé %2.</translation>
    </message>
    <message>
        <source>It is %1: coded as %2 it may lose its HDR10 fallback on televisions without Dolby Vision.</source>
        <translation>C’est du %1 : codé %2, il peut perdre son repli HDR10 sur les téléviseurs sans Dolby Vision.</translation>
    </message>
    <message>
        <source>Its Dolby Vision record contradicts itself: profile %1 has a base layer, but the record says it has none.</source>
        <translation>Son enregistrement Dolby Vision se contredit : le profil %1 a une couche de base, mais l’enregistrement dit qu’il n’en a pas.</translation>
    </message>
    <message>
        <source>Its Dolby Vision record contradicts itself: its base layer&apos;s compatibility id is %1, and no id above 6 names a signal.</source>
        <translation>Son enregistrement Dolby Vision se contredit : l’identifiant de compatibilité de sa couche de base est %1, et aucun identifiant au-dessus de 6 ne désigne un signal.</translation>
    </message>
    <message>
        <source>Its Dolby Vision record contradicts its entry: profile %1 has an %2 base layer, but the entry is coded %3, which is %4.</source>
        <translation>Son enregistrement Dolby Vision contredit son entrée : le profil %1 a une couche de base %2, mais l’entrée est codée %3, c’est-à-dire %4.</translation>
    </message>
    <message>
        <source>Its Dolby Vision %1 record moves from a %2 box to a %3 box, the type its profile calls for.</source>
        <translation>Son enregistrement %1 passe d’une boîte %2 à une boîte %3, le type que demande son profil.</translation>
    </message>
    <message>
        <source>No code changes: only its parameter set arrays are marked complete, as the code %1 promises and they were not.</source>
        <translation>Aucun code ne change : seules ses listes de jeux de paramètres sont marquées complètes, comme le promet le code %1 et comme elles ne l’étaient pas.</translation>
    </message>
    <message>
        <source>--%1 was not applied: %2</source>
        <translation>--%1 n’a pas été appliqué : %2</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>le fichier ou un dossier de son chemin n’existe pas</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>une partie de son chemin n’est pas un dossier</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>permission refusée</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>opération non permise</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>le système de fichiers est monté en lecture seule</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>il ne reste plus de place sur le disque</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>le quota de disque est dépassé</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>erreur d’entrée-sortie du disque</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>c’est un dossier</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>le nom de fichier est trop long</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>trop de niveaux de liens symboliques</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>le périphérique ou la ressource est occupé</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>le fichier est en cours d’exécution comme programme</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>le fichier est trop volumineux</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>l’accès au fichier est périmé (un système de fichiers réseau l’a perdu)</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>trop de fichiers ouverts</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>trop de fichiers ouverts dans le système</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>la mémoire est insuffisante</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>aucun périphérique ni adresse de ce type</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>aucun périphérique de ce type</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>la valeur est trop grande pour son type de données</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>argument invalide</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>aucun verrou disponible</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>la ressource est temporairement indisponible</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>descripteur de fichier invalide</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>le délai de connexion est dépassé</translation>
    </message>
    <message>
        <source>Transport endpoint is not connected</source>
        <translation>le point de terminaison du transport n’est pas connecté</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>opération non prise en charge</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>l’appel système a été interrompu</translation>
    </message>
    <message>
        <source>Its MP4 header is damaged: %1.</source>
        <translation>Son en-tête MP4 est endommagé : %1.</translation>
    </message>
    <message>
        <source>the %1 box at offset %2</source>
        <translation>la boîte %1 à la position %2</translation>
    </message>
    <message>
        <source>the box header at offset %1 is cut short by the end of its parent or of the file</source>
        <translation>l&apos;en-tête de boîte à la position %1 est coupé par la fin de son parent ou du fichier</translation>
    </message>
    <message>
        <source>the box header at offset %1 lies past its parent&apos;s end</source>
        <translation>l&apos;en-tête de boîte à la position %1 se trouve après la fin de son parent</translation>
    </message>
    <message>
        <source>%1 has size 0, which only a top-level box may have</source>
        <translation>%1 a la taille 0, que seule une boîte de premier niveau peut avoir</translation>
    </message>
    <message>
        <source>%1 gives its size as %2 bytes, less than its header</source>
        <translation>%1 donne sa taille comme %2 octets, moins que son en-tête</translation>
    </message>
    <message>
        <source>%1 of %2 bytes runs past the end of its parent or of the file at offset %3</source>
        <translation>%1 de %2 octets dépasse la fin de son parent ou du fichier à la position %3</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes, fewer than the %3 its fields need</source>
        <translation>%1 contient %2 octets, moins que les %3 dont ses champs ont besoin</translation>
    </message>
    <message>
        <source>%1 ends with %2 bytes too few for a box at offset %3</source>
        <translation>%1 se termine à la position %3 par %2 octets, trop peu pour une boîte</translation>
    </message>
    <message>
        <source>%1 holds two %2 boxes</source>
        <translation>%1 contient deux boîtes %2</translation>
    </message>
    <message>
        <source>%1 holds no %2 box</source>
        <translation>%1 ne contient aucune boîte %2</translation>
    </message>
    <message>
        <source>it has two movie boxes (moov), %1 and %2, so which one a player reads is in doubt</source>
        <translation>il a deux boîtes de film (moov), %1 et %2, on ne sait donc pas laquelle un lecteur lit</translation>
    </message>
    <message>
        <source>it has no movie box (moov), which holds its tracks</source>
        <translation>il n&apos;a pas de boîte de film (moov), qui contient ses pistes</translation>
    </message>
    <message>
        <source>%1 holds no sample entry</source>
        <translation>%1 ne contient aucune entrée d&apos;échantillon</translation>
    </message>
    <message>
        <source>%1 holds fewer entries than the %2 it names</source>
        <translation>%1 contient moins d&apos;entrées que les %2 qu&apos;elle annonce</translation>
    </message>
    <message>
        <source>%1 is encrypted and keeps no original format (frma)</source>
        <translation>%1 est chiffrée et ne garde aucun format d&apos;origine (frma)</translation>
    </message>
    <message>
        <source>%1 names its original format twice, as %2 and %3, so which one a player reads is in doubt</source>
        <translation>%1 nomme son format d&apos;origine deux fois, %2 et %3, on ne sait donc pas lequel un lecteur lit</translation>
    </message>
    <message>
        <source>sample %1 of a video track, at offset %2, lies inside %3</source>
        <translation>l&apos;échantillon %1 d&apos;une piste vidéo, à la position %2, se trouve dans %3</translation>
    </message>
    <message>
        <source>sample %1 of a video track names sample description %2, of %3</source>
        <translation>l&apos;échantillon %1 d&apos;une piste vidéo nomme la description d&apos;échantillon %2 sur %3</translation>
    </message>
    <message>
        <source>%1 names %2 entries, more than it holds</source>
        <translation>%1 annonce %2 entrées, plus qu&apos;elle n&apos;en contient</translation>
    </message>
    <message>
        <source>%1 has a run of chunks out of order or empty</source>
        <translation>%1 a une suite de blocs dans le désordre ou vide</translation>
    </message>
    <message>
        <source>%1 maps no chunk to sample %2</source>
        <translation>%1 n&apos;associe aucun bloc à l&apos;échantillon %2</translation>
    </message>
    <message>
        <source>%1 has no offset for chunk %2</source>
        <translation>%1 n&apos;a pas de position pour le bloc %2</translation>
    </message>
    <message>
        <source>%1 gives no size for sample %2</source>
        <translation>%1 ne donne pas de taille pour l&apos;échantillon %2</translation>
    </message>
    <message>
        <source>sample %1 of a video track lies past the end of the file</source>
        <translation>l&apos;échantillon %1 d&apos;une piste vidéo se trouve après la fin du fichier</translation>
    </message>
    <message>
        <source>%1 places its samples outside the file</source>
        <translation>%1 place ses échantillons hors du fichier</translation>
    </message>
    <message>
        <source>its sync sample %1 is not among its %2 samples</source>
        <translation>son échantillon de synchronisation %1 n&apos;est pas parmi ses %2 échantillons</translation>
    </message>
    <message>
        <source>the sample table of a video track has no stsc, or no stco or co64 box</source>
        <translation>la table d&apos;échantillons d&apos;une piste vidéo n&apos;a pas de boîte stsc, ou pas de boîte stco ou co64</translation>
    </message>
    <message>
        <source>sample %1, at offset %2, has a NAL unit at offset %3 that does not fit in it</source>
        <translation>l&apos;échantillon %1, à la position %2, a une unité NAL à la position %3 qui n&apos;y tient pas</translation>
    </message>
    <message>
        <source>the byte at offset %1 was not read</source>
        <translation>l&apos;octet à la position %1 n&apos;a pas été lu</translation>
    </message>
    <message>
        <source>Its MP4 header needs more than the %1 bytes that are read of it, to read the bytes at offset %2.</source>
        <translation>Son en-tête MP4 demande plus que les %1 octets qui en sont lus, pour lire les octets à la position %2.</translation>
    </message>
    <message>
        <source>Its movie box (moov) is compressed, so its codes cannot be changed in place.</source>
        <translation>Sa boîte de film (moov) est compressée, ses codes ne peuvent donc pas être changés sur place.</translation>
    </message>
    <message>
        <source>Its movie box (moov) holds no video track.</source>
        <translation>Sa boîte de film (moov) ne contient aucune piste vidéo.</translation>
    </message>
    <message>
        <source>It has more than %1 top-level boxes, more than are walked to check its structure.</source>
        <translation>Il a plus de %1 boîtes de premier niveau, plus qu&apos;il n&apos;en est parcouru pour vérifier sa structure.</translation>
    </message>
    <message>
        <source>Its video track&apos;s sample description box (stsd) holds %1 bytes, more than the %2 that are read of it.</source>
        <translation>La boîte de description d&apos;échantillons (stsd) de sa piste vidéo contient %1 octets, plus que les %2 qui en sont lus.</translation>
    </message>
    <message>
        <source>A movie fragment places its video data after another track&apos;s, which is not followed here.</source>
        <translation>Un fragment de film place ses données vidéo après celles d&apos;une autre piste, ce qui n&apos;est pas suivi ici.</translation>
    </message>
    <message>
        <source>Its video track has no sample entry.</source>
        <translation>Sa piste vidéo n&apos;a aucune entrée d&apos;échantillon.</translation>
    </message>
    <message>
        <source>Its video track is coded as %1, whose code cannot be changed in place.</source>
        <translation>Sa piste vidéo est codée en %1, dont le code ne peut pas être changé sur place.</translation>
    </message>
    <message>
        <source>Its video track cannot be coded as %1: %2.</source>
        <translation>Sa piste vidéo ne peut pas être codée en %1 : %2.</translation>
    </message>
    <message>
        <source>The file&apos;s video track %1 cannot be coded as %2: %3. With --for apple each video track takes the code its own stream needs.</source>
        <translation>La piste vidéo %1 du fichier ne peut pas être codée en %2 : %3. Avec --for apple, chaque piste vidéo reçoit le code qu’il faut à son propre flux.</translation>
    </message>
    <message>
        <source>The file&apos;s video tracks %1 cannot be coded as %2: %3. With --for apple each video track takes the code its own stream needs.</source>
        <translation>Les pistes vidéo %1 du fichier ne peuvent pas être codées en %2 : %3. Avec --for apple, chaque piste vidéo reçoit le code qu’il faut à son propre flux.</translation>
    </message>
    <message>
        <source>%1 can become %2</source>
        <translation>%1 peut devenir %2</translation>
    </message>
    <message>
        <source>%1 cannot change</source>
        <translation>impossible de modifier %1</translation>
    </message>
    <message>
        <source>It cannot become %1 in place: %2.</source>
        <translation>Il ne peut pas devenir %1 sur place : %2.</translation>
    </message>
    <message>
        <source>its stream changes parameter sets in band at sample %1; a remux is needed</source>
        <translation>son flux change de jeux de paramètres dans le flux à l&apos;échantillon %1 ; un remux est nécessaire</translation>
    </message>
    <message>
        <source>sample %1 has more NAL units before its first slice than are read, so its parameter sets cannot be checked</source>
        <translation>l&apos;échantillon %1 a plus d&apos;unités NAL avant sa première tranche qu&apos;il n&apos;en est lu, ses jeux de paramètres ne peuvent donc pas être vérifiés</translation>
    </message>
    <message>
        <source>Its MP4 header is not as it was read at offset %1.</source>
        <translation>Son en-tête MP4 n&apos;est plus tel qu&apos;il a été lu à la position %1.</translation>
    </message>
    <message>
        <source>its %1 box holds %2 bytes, fewer than the %3 of its fields</source>
        <translation>sa boîte %1 contient %2 octets, moins que les %3 de ses champs</translation>
    </message>
    <message>
        <source>its %1 box is of version %2, not 1</source>
        <translation>sa boîte %1 est de version %2, pas 1</translation>
    </message>
    <message>
        <source>its %1 box gives NAL unit lengths of 3 bytes, which %2 does not allow</source>
        <translation>sa boîte %1 donne des longueurs d&apos;unités NAL de 3 octets, que %2 n&apos;autorise pas</translation>
    </message>
    <message>
        <source>its %1 box ends inside its parameter sets</source>
        <translation>sa boîte %1 se termine au milieu de ses jeux de paramètres</translation>
    </message>
    <message>
        <source>its %1 box holds no %2</source>
        <translation>sa boîte %1 ne contient aucun %2</translation>
    </message>
    <message>
        <source>its code %1 cannot be changed in place</source>
        <translation>son code %1 ne peut pas être changé sur place</translation>
    </message>
    <message>
        <source>it has no %1 box</source>
        <translation>il n&apos;a pas de boîte %1</translation>
    </message>
    <message>
        <source>the file has no field for the codes typed</source>
        <translation>le fichier n&apos;a pas de champ pour les codes saisis</translation>
    </message>
    <message>
        <source>it has no used code (a type-1 DV stream names only its handler, the description code)</source>
        <translation>il n’a pas de code utilisé (un flux DV de type 1 ne nomme que son gestionnaire, le code de description)</translation>
    </message>
    <message>
        <source>an OGM file has one code, the used code, and no description code</source>
        <translation>un fichier OGM a un seul code, le code utilisé, et pas de code de description</translation>
    </message>
    <message>
        <source>a Matroska file has one code, the used code, and no description code</source>
        <translation>un fichier Matroska a un seul code, le code utilisé, et pas de code de description</translation>
    </message>
    <message>
        <source>an MP4 or QuickTime file has one code, the used code (the type of its video sample entries), and no description code</source>
        <translation>un fichier MP4 ou QuickTime a un seul code, le code utilisé (le type de ses entrées d’échantillons vidéo), et pas de code de description</translation>
    </message>
    <message>
        <source>the Ogg page checksum</source>
        <translation>la somme de contrôle de la page Ogg</translation>
    </message>
    <message>
        <source>the CRC-32 elements around the code</source>
        <translation>les éléments CRC-32 autour du code</translation>
    </message>
    <message>
        <source>first video frame</source>
        <translation>premier frame vidéo</translation>
    </message>
    <message>
        <source>Its first video frame lies beyond the headers that are read to find it.</source>
        <translation>Sa première image vidéo se trouve au-delà des en-têtes lus pour la trouver.</translation>
    </message>
    <message>
        <source>Its first video frame is not found before the file ends.</source>
        <translation>Sa première image vidéo ne se trouve pas avant la fin du fichier.</translation>
    </message>
    <message>
        <source>Its first video frame cannot be found before the file ends.</source>
        <translation>Sa première image vidéo est introuvable avant la fin du fichier.</translation>
    </message>
    <message>
        <source>Its first video frame lies past the end of the file.</source>
        <translation>Sa première image vidéo se trouve après la fin du fichier.</translation>
    </message>
    <message>
        <source>Its first video frame is stored compressed or encrypted.</source>
        <translation>Sa première image vidéo est stockée compressée ou chiffrée.</translation>
    </message>
    <message>
        <source>Its first video frame is in a laced block.</source>
        <translation>Sa première image vidéo se trouve dans un bloc à laçage.</translation>
    </message>
    <message>
        <source>Its first video frame cannot be found: %1.</source>
        <translation>Sa première image vidéo est introuvable : %1.</translation>
    </message>
    <message>
        <source>the chunk at offset %1 runs past its list</source>
        <translation>le bloc à la position %1 dépasse sa liste</translation>
    </message>
    <message>
        <source>zero bytes stand where a chunk begins at offset %1</source>
        <translation>des octets nuls se trouvent là où un bloc commence, à la position %1</translation>
    </message>
    <message>
        <source>no stream list is of a video stream</source>
        <translation>aucune liste de flux n’est celle d’un flux vidéo</translation>
    </message>
    <message>
        <source>LIST movi holds no frame of the video stream</source>
        <translation>LIST movi ne contient aucune image du flux vidéo</translation>
    </message>
    <message>
        <source>it is not an AVI file</source>
        <translation>ce n’est pas un fichier AVI</translation>
    </message>
    <message>
        <source>LIST movi comes before the stream headers</source>
        <translation>LIST movi vient avant les en-têtes de flux</translation>
    </message>
    <message>
        <source>the file has no LIST movi</source>
        <translation>le fichier n’a pas de LIST movi</translation>
    </message>
    <message>
        <source>the element at offset %1 is damaged</source>
        <translation>l’élément à la position %1 est endommagé</translation>
    </message>
    <message>
        <source>the element at offset %1 runs past its parent</source>
        <translation>l’élément à la position %1 dépasse son parent</translation>
    </message>
    <message>
        <source>a number of its track is damaged</source>
        <translation>un numéro de sa piste est endommagé</translation>
    </message>
    <message>
        <source>Tracks holds no video track</source>
        <translation>Tracks ne contient aucune piste vidéo</translation>
    </message>
    <message>
        <source>a block is damaged</source>
        <translation>un bloc est endommagé</translation>
    </message>
    <message>
        <source>an element of unknown size is in a Cluster</source>
        <translation>un élément de taille inconnue se trouve dans un Cluster</translation>
    </message>
    <message>
        <source>it is not a Matroska file</source>
        <translation>ce n’est pas un fichier Matroska</translation>
    </message>
    <message>
        <source>a Cluster comes before Tracks</source>
        <translation>un Cluster vient avant Tracks</translation>
    </message>
    <message>
        <source>an element of unknown size is in the Segment</source>
        <translation>un élément de taille inconnue se trouve dans le Segment</translation>
    </message>
    <message>
        <source>no block of the video track is in the Segment</source>
        <translation>aucun bloc de la piste vidéo ne se trouve dans le Segment</translation>
    </message>
    <message>
        <source>no Ogg page begins at offset %1</source>
        <translation>aucune page Ogg ne commence à la position %1</translation>
    </message>
    <message>
        <source>no OGM video stream begins the file</source>
        <translation>aucun flux vidéo OGM ne commence le fichier</translation>
    </message>
    <message>
        <source>the video stream has no data packet</source>
        <translation>le flux vidéo n’a aucun paquet de données</translation>
    </message>
    <message>
        <source>%1 What the stream is cannot be told, and the code %2 names %3, not the family of the code the file holds: players might not decode it.</source>
        <translation>%1 On ne peut dire ce qu’est le flux, et le code %2 désigne %3, pas la famille du code que porte le fichier : les lecteurs pourraient ne pas le décoder.</translation>
    </message>
    <message>
        <source>Its header is damaged: the chunk %1 at offset %2 %3.</source>
        <translation>Son en-tête est endommagé : le bloc %1 à la position %2 %3.</translation>
    </message>
    <message>
        <source>claims %1 bytes, more than its list holds</source>
        <translation>annonce %1 octets, plus que sa liste n’en contient</translation>
    </message>
    <message>
        <source>is too short</source>
        <translation>est trop court</translation>
    </message>
    <message>
        <source>has a video stream header but no format chunk after it</source>
        <translation>a un en-tête de flux vidéo mais aucun bloc de format après lui</translation>
    </message>
    <message>
        <source>Its Matroska header is damaged: %1.</source>
        <translation>Son en-tête Matroska est endommagé : %1.</translation>
    </message>
    <message>
        <source>the %1 element at offset %2</source>
        <translation>l’élément %1 à la position %2</translation>
    </message>
    <message>
        <source>the element at offset %1 has an ID longer than %2 bytes</source>
        <translation>l’élément à la position %1 a un identifiant de plus de %2 octets</translation>
    </message>
    <message>
        <source>the element at offset %1 has the invalid ID %2</source>
        <translation>l’élément à la position %1 a l’identifiant invalide %2</translation>
    </message>
    <message>
        <source>the element size at offset %1 is longer than %2 bytes</source>
        <translation>la taille d’élément à la position %1 fait plus de %2 octets</translation>
    </message>
    <message>
        <source>%1 runs past the end of its parent</source>
        <translation>%1 dépasse la fin de son parent</translation>
    </message>
    <message>
        <source>%1 has an unknown size, where its end must be known</source>
        <translation>%1 a une taille inconnue, là où sa fin doit être connue</translation>
    </message>
    <message>
        <source>%1 claims %2 bytes, more than its parent holds</source>
        <translation>%1 annonce %2 octets, plus que son parent n’en contient</translation>
    </message>
    <message>
        <source>%1 holds a number of %2 bytes, more than 8</source>
        <translation>%1 contient un nombre de %2 octets, plus de 8</translation>
    </message>
    <message>
        <source>%1 follows the EBML header, where a Segment belongs</source>
        <translation>%1 suit l’en-tête EBML, là où doit se trouver un Segment</translation>
    </message>
    <message>
        <source>%1 is no element that a Segment holds</source>
        <translation>%1 n’est pas un élément que contient un Segment</translation>
    </message>
    <message>
        <source>the CodecPrivate of its %1 video track holds %2 bytes, fewer than the 40 of a bitmap header</source>
        <translation>le CodecPrivate de sa piste vidéo %1 contient %2 octets, moins que les 40 d’un en-tête bitmap</translation>
    </message>
    <message>
        <source>the bitmap header of its video track gives its size as %1 bytes, fewer than 40</source>
        <translation>l’en-tête bitmap de sa piste vidéo donne sa taille comme %1 octets, moins de 40</translation>
    </message>
    <message>
        <source>%1 repeats an element that its parent holds once</source>
        <translation>%1 répète un élément que son parent ne contient qu’une fois</translation>
    </message>
    <message>
        <source>%1 is not the first element of its parent</source>
        <translation>%1 n’est pas le premier élément de son parent</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes, not 4</source>
        <translation>%1 contient %2 octets, et non 4</translation>
    </message>
    <message>
        <source>It is a Matroska file that cannot be patched: %1.</source>
        <translation>C’est un fichier Matroska qui ne peut pas être modifié : %1.</translation>
    </message>
    <message>
        <source>%1 comes before its Tracks element</source>
        <translation>%1 vient avant son élément Tracks</translation>
    </message>
    <message>
        <source>a CRC-32 element covers its whole Segment, which lies beyond the part that is read</source>
        <translation>un élément CRC-32 couvre tout son Segment, qui dépasse la partie lue</translation>
    </message>
    <message>
        <source>Its video track has no codec ID, so it carries no FourCC.</source>
        <translation>Sa piste vidéo n’a pas d’identifiant de codec, elle ne porte donc aucun FourCC.</translation>
    </message>
    <message>
        <source>The codec private data of its video track is compressed or encrypted, so its FourCC cannot be changed in place.</source>
        <translation>Les données privées du codec de sa piste vidéo sont compressées ou chiffrées, son FourCC ne peut donc pas être changé sur place.</translation>
    </message>
    <message>
        <source>It is an EBML file of read version %1; only version 1 exists.</source>
        <translation>C’est un fichier EBML de version de lecture %1 ; seule la version 1 existe.</translation>
    </message>
    <message>
        <source>It is an EBML file of the document type &quot;%1&quot;, not a Matroska file.</source>
        <translation>C’est un fichier EBML du type de document « %1 », pas un fichier Matroska.</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 does not begin &quot;OggS&quot;.</source>
        <translation>Sa page Ogg à la position %1 ne commence pas par « OggS ».</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 has stream structure version %2; only version 0 exists.</source>
        <translation>Sa page Ogg à la position %1 a la version de structure de flux %2 ; seule la version 0 existe.</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1 has no segments.</source>
        <translation>Sa page Ogg à la position %1 n’a aucun segment.</translation>
    </message>
    <message>
        <source>Its Ogg page at offset %1</source>
        <translation>Sa page Ogg à la position %1</translation>
    </message>
    <message>
        <source>Its track header under the CRC-32 at offset %1</source>
        <translation>Son en-tête de piste sous le CRC-32 à la position %1</translation>
    </message>
    <message>
        <source>It is not a playlist we read: %1.</source>
        <translation>Ce n’est pas une liste de lecture que nous lisons : %1.</translation>
    </message>
    <message>
        <source>its first line is not #EXTM3U</source>
        <translation>sa première ligne n’est pas #EXTM3U</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>elle est vide</translation>
    </message>
    <message>
        <source>a #EXT-X-BYTERANGE tag is not a length and an offset</source>
        <translation>une balise #EXT-X-BYTERANGE n’est pas une longueur et une position</translation>
    </message>
    <message>
        <source>a #EXT-X-MAP tag has no URI</source>
        <translation>une balise #EXT-X-MAP n’a pas d’URI</translation>
    </message>
    <message>
        <source>a #EXT-X-MAP tag&apos;s BYTERANGE is not a length and an offset</source>
        <translation>le BYTERANGE d’une balise #EXT-X-MAP n’est pas une longueur et une position</translation>
    </message>
    <message>
        <source>a tag is cut short</source>
        <translation>une balise est tronquée</translation>
    </message>
    <message>
        <source>a tag&apos;s attribute is not quoted</source>
        <translation>un attribut d’une balise n’est pas entre guillemets</translation>
    </message>
    <message>
        <source>it has no MPD element</source>
        <translation>elle n’a pas d’élément MPD</translation>
    </message>
    <message>
        <source>a SegmentTemplate&apos;s initialization is not a template we read</source>
        <translation>l’initialization d’un SegmentTemplate n’est pas un modèle que nous lisons</translation>
    </message>
    <message>
        <source>an Initialization range is not two offsets</source>
        <translation>une plage Initialization n’est pas deux positions</translation>
    </message>
    <message>
        <source>a Representation names no file for its init segment</source>
        <translation>une Representation ne nomme aucun fichier pour son segment d’initialisation</translation>
    </message>
    <message>
        <source>the range of its init segment lies beyond its end</source>
        <translation>la plage de son segment d’initialisation se trouve au-delà de sa fin</translation>
    </message>
    <message>
        <source>it is not an MP4 init segment</source>
        <translation>ce n’est pas un segment d’initialisation MP4</translation>
    </message>
    <message>
        <source>the journal folder %1: %2</source>
        <translation>le dossier du journal %1 : %2</translation>
    </message>
    <message>
        <source>it was replaced by a symbolic link since its folder was read; the link is not followed</source>
        <translation>il a été remplacé par un lien symbolique depuis la lecture de son dossier ; le lien n’est pas suivi</translation>
    </message>
    <message>
        <source>it was replaced by a link since its folder was read; the link is not followed</source>
        <translation>il a été remplacé par un lien depuis la lecture de son dossier ; le lien n’est pas suivi</translation>
    </message>
    <message>
        <source>it is a symbolic link, which is not followed</source>
        <translation>c’est un lien symbolique, qui n’est pas suivi</translation>
    </message>
    <message>
        <source>it is a link, which is not followed</source>
        <translation>c’est un lien, qui n’est pas suivi</translation>
    </message>
    <message>
        <source>the folder &quot;%1&quot; on its way is a symbolic link, which is not followed</source>
        <translation>le dossier « %1 » sur son chemin est un lien symbolique, qui n’est pas suivi</translation>
    </message>
    <message>
        <source>the folder &quot;%1&quot; on its way is a link, which is not followed</source>
        <translation>le dossier « %1 » sur son chemin est un lien, qui n’est pas suivi</translation>
    </message>
    <message>
        <source>its path has an empty, &quot;.&quot; or &quot;..&quot; name in it</source>
        <translation>son chemin contient un nom vide, « . » ou « .. »</translation>
    </message>
    <message>
        <source>it is read-only (clear Read-only in its Properties, or `attrib -r` on it, to make it writable)</source>
        <translation>il est en lecture seule (décocher Lecture seule dans ses Propriétés, ou `attrib -r` dessus, le rend modifiable)</translation>
    </message>
    <message>
        <source>it is marked as a file of the system (`attrib -s` on it lifts that)</source>
        <translation>il est marqué comme fichier système (`attrib -s` dessus lève cela)</translation>
    </message>
    <message>
        <source>a file in an open folder cannot be opened on Windows</source>
        <translation>un fichier d’un dossier ouvert ne peut pas être ouvert sous Windows</translation>
    </message>
    <message>
        <source>no Windows file can have this name</source>
        <translation>aucun fichier Windows ne peut porter ce nom</translation>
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
    <name>ManyFilesRows</name>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Container</source>
        <translation>Conteneur</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Stream</source>
        <translation>Flux</translation>
    </message>
    <message>
        <source>Becomes (or why not)</source>
        <translation>Devient (ou pourquoi pas)</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>no: %1</source>
        <translation>non : %1</translation>
    </message>
    <message>
        <source>reading…</source>
        <translation>lecture…</translation>
    </message>
    <message>
        <source>right already</source>
        <translation>déjà bon</translation>
    </message>
    <message>
        <source>%1 (package; playlists: %2, init segments: %3)</source>
        <translation>%1 (paquet ; listes de lecture : %2, segments d&apos;initialisation : %3)</translation>
    </message>
    <message>
        <source>no: needs %1</source>
        <translation>non : demande %1</translation>
    </message>
    <message>
        <source>no: it has %1 names (hard links), and a change would change it under every one</source>
        <translation>non : le fichier a %1 noms (liens physiques), et un changement le changerait sous chacun</translation>
    </message>
</context>
<context>
    <name>ManyFilesLogic</name>
    <message>
        <source>failed: %1 %2</source>
        <translation>échec : %1 %2</translation>
    </message>
    <message>
        <source>Looking for files…</source>
        <translation>Recherche des fichiers…</translation>
    </message>
    <message>
        <source>&amp;For:</source>
        <translation>&amp;Pour :</translation>
    </message>
    <message>
        <source>Code:</source>
        <translation>Code :</translation>
    </message>
    <message>
        <source>u&amp;sed</source>
        <translation>&amp;utilisé</translation>
    </message>
    <message>
        <source>&amp;descr</source>
        <translation>&amp;descr.</translation>
    </message>
    <message>
        <source>FourCC used</source>
        <translation>FourCC utilisé</translation>
    </message>
    <message>
        <source>FourCC descr</source>
        <translation>FourCC descr</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Appliquer</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Velmora – 1 file</source>
        <translation>Velmora – 1 fichier</translation>
    </message>
    <message>
        <source>Velmora – %1 files</source>
        <translation>Velmora – %1 fichiers</translation>
    </message>
    <message>
        <source>No video files were found.</source>
        <translation>Aucun fichier vidéo n&apos;a été trouvé.</translation>
    </message>
    <message>
        <source>Reading the files…</source>
        <translation>Lecture des fichiers…</translation>
    </message>
    <message>
        <source>1 file read.</source>
        <translation>1 fichier lu.</translation>
    </message>
    <message>
        <source>%1 files read.</source>
        <translation>%1 fichiers lus.</translation>
    </message>
    <message>
        <source>No file is planned for a change: nothing was written.</source>
        <translation>Aucun fichier n&apos;est prévu pour un changement : rien n&apos;a été écrit.</translation>
    </message>
    <message>
        <source>Applying…</source>
        <translation>Application…</translation>
    </message>
    <message>
        <source>changed %1 → %2</source>
        <translation>changé %1 → %2</translation>
    </message>
    <message>
        <source>changed the playlists&apos; lines alone</source>
        <translation>seules les lignes des listes de lecture ont changé</translation>
    </message>
    <message>
        <source>changed the header; the code stays %1</source>
        <translation>en-tête changé ; le code reste %1</translation>
    </message>
    <message>
        <source>descr %1 → %2</source>
        <translation>descr. %1 → %2</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>inchangé</translation>
    </message>
    <message>
        <source>Putting the files back…</source>
        <translation>Remise des fichiers en l&apos;état…</translation>
    </message>
    <message>
        <source>put back</source>
        <translation>remis en l&apos;état</translation>
    </message>
    <message>
        <source>unchanged (it holds the old bytes)</source>
        <translation>inchangé (il contient les anciens octets)</translation>
    </message>
    <message>
        <source>%1: %2 of %3 changed.</source>
        <translation>%1 : %2 sur %3 changés.</translation>
    </message>
    <message>
        <source>%1: %2 of %3 put back.</source>
        <translation>%1 : %2 sur %3 remis comme avant.</translation>
    </message>
    <message>
        <source>As they should be already: %1.</source>
        <translation>Déjà comme il faut : %1.</translation>
    </message>
    <message>
        <source>Failed: %1 (see the Result column).</source>
        <translation>En échec : %1 (voir la colonne Résultat).</translation>
    </message>
    <message>
        <source>Not begun, and unchanged: %1.</source>
        <translation>Non commencés, et inchangés : %1.</translation>
    </message>
    <message>
        <source>Finishing the files in hand; the rest stay as they are…</source>
        <translation>Les fichiers en cours sont terminés ; les autres restent tels quels…</translation>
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
    <message>
        <source>Only a file on this computer can be dropped here: what was dropped is text, or the address of something elsewhere.

No file was opened.</source>
        <translation>Seul un fichier de cet ordinateur peut être déposé ici : ce qui a été déposé est du texte, ou l’adresse de quelque chose d’ailleurs.

Aucun fichier n’a été ouvert.</translation>
    </message>
    <message>
        <source>The box &quot;%1&quot; is empty, and an empty box is not a code. A code of four zero bytes is written only by velmora-cli set --%2 &apos;&apos;.</source>
        <translation>La case « %1 » est vide, et une case vide n’est pas un code. Seul velmora-cli set --%2 &apos;&apos; écrit un code de quatre octets nuls.</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Terminé !</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Stream: %1</source>
        <translation>Flux : %1</translation>
    </message>
    <message>
        <source>a code Velmora does not know</source>
        <translation>un code que Velmora ne connaît pas</translation>
    </message>
    <message>
        <source>Write it all the same?</source>
        <translation>L&apos;écrire quand même ?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot become &quot;%2&quot;: its code can become only %3.</source>
        <translation>« %1 » ne peut pas devenir « %2 » : son code ne peut devenir que %3.</translation>
    </message>
</context>
</TS>

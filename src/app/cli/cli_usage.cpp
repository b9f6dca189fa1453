/*
 * Builds the text of --help as one string and prints nothing itself. The page is a fixed,
 * hand-aligned template with a single gap, which CliUsageText fills on each call with the frames
 * the app has at that moment, after Wrapped has broken that list into lines that fit the
 * description column. Options and limits are plain text here, so a change to the parser or to a
 * constant such as kCliMaxPixels reaches the page only when the template is edited too.
 */
#include <QString>

#include "app/cli/cli_frames.h"
#include "app/cli/cli_parser.h"

namespace halvane {

namespace {

// %1: the app's frames, wrapped to the description's column.
const char kUsage[] =
    R"(Usage: halvane-cli splash IN OUT [--filter R,G,B[:SPREAD][@X,Y...]]... [--stroke STROKE]... [--mask]
                         [--plain] [--grey G] [--max-side N] [--brush-hardness H]
                         [--brush-opacity O] [--brush-smart]
       halvane-cli swap IN OUT [--filter R,G,B[:SPREAD][@X,Y...]=R,G,B]... [--color-rest] [--plain]
                       [--grey G] [--max-side N]
       halvane-cli frame IN OUT --frame NAME [--offset X,Y] [--scale S] [--swap] [--max-side N]
       halvane-cli apply RECIPE IN OUT
       halvane-cli apply RECIPE IN... --out-dir DIR [--jobs N]
       halvane-cli recipe FILE
Every command that writes takes [--format png|jpeg]; splash, swap and frame take [--save-recipe FILE]
too.

splash keeps the colours of IN that a filter matches and turns the rest grey; swap turns the
colours a filter matches into its destination colour, keeping their shading, and the rest grey;
frame lays one of the app's frames over IN: IN in colour inside the frame, grey outside.
apply makes the edit a recipe file holds (one of the three, as --save-recipe wrote it or as the
app would save it, but without the app's logo; the format is in docs/recipe.md), with --out-dir
over every IN, several at once. All write OUT as PNG, or as the app saves a JPEG when OUT ends in
.jpg or .jpeg; every JPEG carries its recipe in its XMP. recipe prints the recipe a saved JPEG
carries.

  IN                      picture to read, a regular file in a photo format (JPEG, PNG, HEIC,
                          AVIF, WebP, TIFF, BMP, GIF, TGA or PBM, PGM and PPM) told by its
                          content, turned upright, in sRGB, at its full size; one of more than
                          50 megapixels, a file cut short and a FIFO or device are refused
  OUT                     picture to write: a .jpg or .jpeg name gets the app's JPEG (quality
                          100, no chroma subsampling, upright, IN's date and camera kept, its
                          location left out), any other a PNG; written through a temporary
                          file beside it: an existing file you may write is replaced only
                          when all went well, a symbolic link to a file is written through
                          (the link stays); OUT may not be IN (by any path or link), nor a
                          folder, FIFO, device, read-only file or a link to any of them;
                          - writes to standard output
  --format png|jpeg       OUT's format whatever its name; PNG for - when left out
  --filter R,G,B[:SPREAD][@X,Y[;X,Y]...]
                          splash: a colour to keep: R, G and B are integers 0..255, SPREAD a
                          decimal number in (0, 1], 0.2 when left out; at most 25 filters.
                          With '@' only the regions of the colour connected to the points
                          (at most 64; in IN's pixels from its top-left pixel, X to the right
                          and Y down, inside IN, as for --stroke; quote it for the shell);
                          without, the colour everywhere
  --filter R,G,B[:SPREAD][@X,Y[;X,Y]...]=R,G,B
                          swap: a colour to change, as for splash (its points before the
                          '='), and after '=' the colour it becomes; at most 25 filters,
                          the first that matches wins
  --stroke paint|erase:SIZE:X,Y[;X,Y]...
                          splash: a stroke of the manual brush over the bake, in the order
                          given: paint brings the colour back, erase greys it again. SIZE
                          is the brush's diameter, X,Y its centre at each point (a line
                          of discs from point to point, with no gap; a point more than 200
                          pixels from the last one kept is skipped, as in the app), all in IN's
                          pixels with the origin at IN's top-left pixel, X to the right and
                          Y down; SIZE 1..1000, points inside IN; quote it for the shell
  --brush-hardness H      splash: the strokes after it fade out over the part of the disc past
                          H of its radius, 0..1 (1, a hard edge, when left out)
  --brush-opacity O       splash: the strokes after it move the alpha O of the way, 0..1 (1
                          when left out); a stroke crossing itself goes no further
  --brush-smart           splash: the strokes after it change only colours near the one under
                          their first point (the touched filter's spread, or 0.2)
  --mask                  splash: write IN with the bake in its alpha (0 where a filter
                          matched or a stroke painted) instead of the grey-and-colour picture
  --plain                 splash, swap: the bare match rule: a pixel is in colour or grey, with
                          no soft edge and no clean-up. Without it, as in the app, the edge
                          ramps near each filter's spread, small grey holes in the kept colour
                          are filled, small specks of colour with no strong match are dropped,
                          and the edge follows IN's own edges; swap then matches a paint by hue
                          and chroma through its shadows and highlights
  --color-rest            swap: leave the colours no filter matches as they are, not grey
  --grey G                splash, swap: how grey the rest goes, a decimal number 0..1, 1 (all
                          grey) when left out; 0.5 keeps half of its colour (its OKLab chroma),
                          0 all of it. Not with --color-rest
  --frame NAME            %1
  --scale S               frame: how many frame widths span IN's width, a decimal number
                          0.45..2, 1 when left out; the frame keeps its shape on any IN
  --offset X,Y            frame: the point of the frame (0..1 across and up) at IN's
                          bottom-left corner; decimal numbers each within half of S either
                          way, 0,0 when left out
  --swap                  frame: IN grey inside the frame and in colour outside it
  --max-side N            IN scaled down, aspect kept, so that its longer side is at most N
                          pixels (an integer from 1); full size when left out
  --save-recipe FILE      splash, swap, frame: also write the edit as a recipe file, which
                          apply makes again (the same pixels from the same IN); written as OUT
                          is, and after it; FILE may not be IN or OUT
  RECIPE                  apply: the recipe file to read, or a JPEG the app or halvane-cli
                          saved, whose recipe is taken; one that is damaged or of a newer
                          version, or a JPEG without a recipe, is refused, with what is wrong
                          in one line
  --out-dir DIR           apply: every IN written into DIR (which must exist) under its own
                          name, as a PNG (a JPEG IN or --format jpeg: as a JPEG, .jpg); never
                          over an IN, nor over the output of an earlier IN of the same name;
                          an existing file is replaced as OUT is. An IN that cannot be done is
                          said in one line and the others are done all the same. A progress
                          line on a terminal, else one line a photo on standard output
  --jobs N                apply --out-dir: photos at once, 1..64; by default one a usable CPU,
                          fewer when the photos would not fit in the memory available
  FILE                    recipe: the JPEG whose recipe to print (its JSON, docs/recipe.md); a
                          picture without one is one line and status 1
  -h, --help              print this and exit
  --                      what follows is IN and OUT, even when it starts with '-'

A frame the app does not let you scale or move takes only --scale 1 or --offset 0,0.
Exit status: 0 done, 1 IN or RECIPE unreadable, refused or too large, or OUT (or FILE) unwritable
or refused (with --out-dir: any IN not done), 2 bad arguments.
)";

// `text` broken into lines at most `width` wide after the first, the later ones indented by `indent`.
QString Wrapped(const QString& text, int indent, int width) {
  // `line` holds the words of the line being filled, without its indent; `wrapped` holds the
  // finished lines, each followed by its line break and the indent of the next. The first line
  // gets no indent here, because the caller puts the result where the text already stands at that
  // column.
  QString wrapped, line;
  // Only spaces separate words, and a run of them counts as one, so any spacing in `text` is lost.
  // A name made of several words may be split across two lines.
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    // The sum is the column where the line would end with this word added: the indent, the words
    // so far, one space and the word. Ending exactly at `width` still fits. With indent 26 and
    // width 94 a line holds 68 characters: 62 plus a space and a 5-letter word gives 94 and stays,
    // a 6-letter word gives 95 and moves down. The test for an empty line lets a word longer than
    // the room stand alone and run past the edge, with no blank line before it.
    if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
      // The indent goes into `wrapped` and not into `line`, which is why the check above has to
      // add it for every line, the first included.
      wrapped += line + u'\n' + QString(indent, u' ');
      line.clear();
    }
    // The word that caused a break lands here too, as the first of the new line. The space goes
    // before a word only when another precedes it, so no line starts or ends with one; it is the 1
    // counted in the check.
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  // The loop moves a line out only when a further word overflows it, so the last one is still in
  // `line`. There is no line break at the end, since the template has its own after the gap; empty
  // text gives an empty string.
  return wrapped + line;
}

}  // namespace

QString CliUsageText() {
  // The same AppFrames list that a frame recipe's name is looked up in when it runs, so the help
  // and the lookup draw on one source. The words before the names are 68 characters long, which
  // fills the first line exactly to column 94: the first name starts the second line.
  const QString frame =
      QStringLiteral("frame: the frame to lay over, by its name or picture id in any case: ") +
      FrameNames(AppFrames());
  // 26 is the column where %1 stands in the template, and the two must change together or the
  // later lines no longer align with the first. The list is wrapped before it goes in, as wrapping
  // the whole page would collapse its columns. The template is read as Latin-1, so a character
  // written in it as several UTF-8 bytes would come out as several wrong ones. Another %1 anywhere
  // in it would be replaced by the frame list as well.
  return QString::fromLatin1(kUsage).arg(Wrapped(frame, 26, 94));
}

}  // namespace halvane

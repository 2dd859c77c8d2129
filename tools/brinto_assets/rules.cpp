// The rules of the four bitmaps, from the places the game draws them (scenes/layout.h).
#include "rules.h"

#include "scenes/layout.h"
#include "scenes/palette_indices.h"

#include <cstdio>
#include <set>
#include <unordered_map>

namespace {

// Where the title's lettering and its prompt line lie within their bands.
constexpr RECT TITLE_LOGO_INK = {23, 9, 606, 87};
// As in every RECT here, right and bottom are exclusive: this one covers columns 138 to 487 and
// rows 103 to 127.
constexpr RECT TITLE_PROMPT_INK = {138, 103, 488, 128};
// STRINGS: bands of glyph cells one cell high; the first five hold the glyph set,
// codes FIRST_GLYPH_CODE to LAST_GLYPH_CODE, and the cells after it are empty.
constexpr int CELL_HEIGHT = GLYPH_BOTTOM - GLYPH_TOP;
// Every character the frame-rate line can show, other than the space.
constexpr const char *FRAME_RATE_CHARACTERS = "0123456789FPS";

// The first two kinds are judged pixel by pixel and report the pixels that break them. INK is
// judged once over the whole area, so its finding has no pixels to name.
enum class Kind {
    TRANSPARENT, // every pixel covered is transparent
    OPAQUE,      // no pixel covered is transparent
    INK,         // some pixel covered is not transparent
};

// One check as data, carried out by CheckLayout. The default hole is empty and takes no pixel out,
// and the default step visits every row of the area.
struct Rule {
    std::string text;
    Kind kind;
    RECT area;
    RECT hole = {0, 0, 0, 0}; // pixels of the area the rule leaves alone
    int rowStep = 1;          // the rule covers rows area.top, area.top + rowStep, ...
};

std::string Place(RECT r) {
    return "columns " + std::to_string(r.left) + " to " + std::to_string(r.right - 1) +
           " of rows " + std::to_string(r.top) + " to " + std::to_string(r.bottom - 1);
}

std::string Rows(RECT r) {
    return "rows " + std::to_string(r.top) + " to " + std::to_string(r.bottom - 1);
}

// Half-open on both axes, so a rectangle of zero width or height contains no point.
bool Inside(RECT r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

std::string Point(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Counts every pixel but keeps only the first MAX_SAMPLES texts. Describe relies on the
// difference: 25 pixels give 10 samples and "(and 15 more)".
void Add(Finding &finding, std::string sample) {
    if (finding.samples.size() < MAX_SAMPLES) {
        finding.samples.push_back(std::move(sample));
    }
    ++finding.pixels;
}

std::vector<Rule> StringsRules(const AssetShape &shape) {
    const RECT sheet = {0, 0, shape.width, shape.height};
    const RECT glyphBands = {0, 0, shape.width, GLYPH_SET_BANDS * CELL_HEIGHT};
    std::string bandTops;
    // Joins the band tops as a sentence does. With cells 16 high on a sheet 48 high it gives "0,
    // 16 and 32": the last top is the one whose next band would start at or beyond the height.
    for (int top = 0; top < shape.height; top += CELL_HEIGHT) {
        bandTops += (top == 0                           ? ""
                     : top + CELL_HEIGHT < shape.height ? ", "
                                                        : " and ") +
                    std::to_string(top);
    }
    // Glyphs stand in code order from column 0, so this is the first column after the last one.
    // The rectangle made from it spans all the glyph bands at once.
    const int afterLast = (LAST_GLYPH_CODE + 1 - FIRST_GLYPH_CODE) * GLYPH_WIDTH;
    // The space is taken to be the first cell, which holds while FIRST_GLYPH_CODE is its code.
    const RECT space = {0, glyphBands.top, GLYPH_WIDTH, glyphBands.bottom};
    const RECT pastLast = {afterLast, glyphBands.top, shape.width, glyphBands.bottom};
    std::vector<Rule> rules = {
        {"the top row of every band of glyph cells (rows " + bandTops + ") must be transparent",
         Kind::TRANSPARENT,
         sheet,
         {0, 0, 0, 0},
         CELL_HEIGHT},
        {"the space's cells, " + Place(space) + ", must be empty", Kind::TRANSPARENT, space},
        {"the cells after the last glyph, " + Place(pastLast) + ", must be empty",
         Kind::TRANSPARENT, pastLast},
    };
    for (const char *c = FRAME_RATE_CHARACTERS; *c != '\0'; ++c) {
        // The same code-to-column step as in `afterLast`: the character's distance from
        // FIRST_GLYPH_CODE, in cells. The cell lies in the single band from GLYPH_TOP to
        // GLYPH_BOTTOM; an empty glyph in another band breaks no rule here.
        const int left = (*c - FIRST_GLYPH_CODE) * GLYPH_WIDTH;
        const RECT cell = {left, GLYPH_TOP, left + GLYPH_WIDTH, GLYPH_BOTTOM};
        rules.push_back({std::string("the glyph of '") + *c + "', " + Place(cell) +
                             ", must not be empty: the frame-rate line draws it",
                         Kind::INK, cell});
    }
    return rules;
}

// A name not matched here falls through to the glyph sheet's rules, so a further bitmap needs a
// branch of its own before the last return.
std::vector<Rule> RulesFor(const AssetShape &shape) {
    const std::string name = shape.name;
    if (name == "BACKIMG") {
        return {{"BACKIMG is drawn without a colour key: its " + Rows(BACKGROUND_RECT) +
                     " must be opaque, and not the transparent colour",
                 Kind::OPAQUE, BACKGROUND_RECT}};
    }
    if (name == "TITLE") {
        // The hole is the place reserved for the lettering: pixels inside it are skipped, whether
        // inked or not, and the rest of the band must be transparent.
        return {{"the logo band, " + Rows(TITLE_LOGO_RECT) +
                     ", must be transparent outside its lettering's place, " +
                     Place(TITLE_LOGO_INK),
                 Kind::TRANSPARENT, TITLE_LOGO_RECT, TITLE_LOGO_INK},
                {"the prompt band, " + Rows(TITLE_PROMPT_RECT) +
                     ", must be transparent outside its line's place, " + Place(TITLE_PROMPT_INK),
                 Kind::TRANSPARENT, TITLE_PROMPT_RECT, TITLE_PROMPT_INK}};
    }
    if (name == "CHARA") {
        return {{"the character cell, " + Place(CHARA_SRC_RECT) + ", must not be all transparent",
                 Kind::INK, CHARA_SRC_RECT}};
    }
    return StringsRules(shape);
}

} // namespace

std::string Describe(const Finding &finding) {
    // An INK rule that fails has no offending pixel, so its text stands alone, without a count.
    if (finding.pixels == 0) {
        return finding.rule;
    }
    std::string text = finding.rule + ": " + std::to_string(finding.pixels) +
                       (finding.pixels == 1 ? " pixel: " : " pixels: ");
    for (std::size_t i = 0; i < finding.samples.size(); ++i) {
        text += (i == 0 ? "" : ", ") + finding.samples[i];
    }
    const long more = finding.pixels - static_cast<long>(finding.samples.size());
    if (more > 0) {
        text += " (and " + std::to_string(more) + " more)";
    }
    return text;
}

std::vector<Finding> MatchColors(const RgbaPicture &picture, const ColorTable &colors,
                                 Canvas &canvas) {
    std::unordered_map<std::uint32_t, std::uint8_t> entries;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // emplace keeps the entry already there, so when two entries share a colour the lower
        // index wins.
        entries.emplace(Packed(colors[i]), static_cast<std::uint8_t>(i));
    }
    // Any index but the transparent one: the pixel is not transparent.
    constexpr std::uint8_t INK_PLACEHOLDER = TRANSPARENT_INDEX - 1;
    Finding missing,
        partly{"partly transparent pixels (each must be fully transparent or opaque)", 0, {}};
    std::set<std::uint32_t> missingColors;
    canvas = {picture.width, picture.height,
              std::vector<std::uint8_t>(static_cast<std::size_t>(picture.width) * picture.height)};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t pixel = static_cast<std::size_t>(y) * picture.width + x;
            const std::uint8_t *p = &picture.rgba[4 * pixel];
            std::uint8_t &index = canvas.pixels[pixel];
            // The colour bytes of a fully transparent pixel are ignored, so they need not be in
            // the table.
            if (p[3] == 0) {
                index = TRANSPARENT_INDEX;
                continue;
            }
            // Set before the two checks that can fail, so a pixel that fails either keeps it. A
            // canvas returned with findings therefore does not show the picture's true colours.
            index = INK_PLACEHOLDER;
            if (p[3] != 255) {
                Add(partly, Point(x, y) + " alpha " + std::to_string(p[3]));
                continue;
            }
            const std::uint32_t color = Packed({p[0], p[1], p[2]});
            const auto found = entries.find(color);
            if (found != entries.end()) {
                // This can be TRANSPARENT_INDEX too: an opaque pixel in that entry's colour takes
                // its index, unless a lower entry has the same colour, and CheckLayout then sees
                // it as transparent.
                index = found->second;
                continue;
            }
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(color));
            Add(missing, Point(x, y) + " " + hex);
            // The set counts distinct colours while the finding counts pixels: 300 pixels in two
            // unknown shades report "2 colours" and 300 pixels.
            missingColors.insert(color);
        }
    }
    std::vector<Finding> findings;
    if (missing.pixels > 0) {
        const std::size_t count = missingColors.size();
        missing.rule = std::to_string(count) + (count == 1 ? " colour" : " colours") +
                       " not in the shared palette (each must be one of its 256 exactly; "
                       "brinto-assets palette makes a palette with new colours)";
        findings.push_back(std::move(missing));
    }
    if (partly.pixels > 0) {
        findings.push_back(std::move(partly));
    }
    return findings;
}

// Runs the rules in order and returns the broken ones; an empty result means the layout holds. The
// canvas must have the shape's size, because the pixel index is not checked against it.
std::vector<Finding> CheckLayout(const AssetShape &shape, const Canvas &canvas) {
    std::vector<Finding> findings;
    for (const Rule &rule : RulesFor(shape)) {
        Finding finding{rule.text, 0, {}};
        bool ink = false;
        // With a step of CELL_HEIGHT this visits just the top row of each band; the other rules go
        // row by row.
        for (int y = rule.area.top; y < rule.area.bottom; y += rule.rowStep) {
            for (int x = rule.area.left; x < rule.area.right; ++x) {
                if (Inside(rule.hole, x, y)) {
                    continue;
                }
                const bool transparent =
                    canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] ==
                    TRANSPARENT_INDEX;
                ink = ink || !transparent;
                // For an INK rule both arms are false, so no pixel is added and `ink` alone
                // decides after the loops.
                if (rule.kind == Kind::TRANSPARENT ? !transparent
                                                   : rule.kind == Kind::OPAQUE && transparent) {
                    Add(finding, Point(x, y));
                }
            }
        }
        if (finding.pixels > 0 || (rule.kind == Kind::INK && !ink)) {
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}

// Which committed bitmaps a maker imported with the asset tool: those whose source
// picture is kept beside them as assets/src/<name>.png. Their artwork is the maker's,
// not the generator's; the game's rules for them are checked by their import, and the
// tests that state the generator's artwork (its colours, where its ink lies) pass
// over them.
#pragma once

#include <string>

bool Imported(const std::string &name);

// Called from the SetUp of a test of the generator's artwork of `name`: skips the
// test for an imported bitmap.
void SkipWhenImported(const std::string &name);

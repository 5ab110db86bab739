// The characters a player name keeps, by Unicode category.
#include <gtest/gtest.h>

#include "engine/util/NameValidator.h"

TEST(NameValidatorTest, KeepsLettersDigitsSpacesAndMathsSymbolsOnly) {
  struct Case {
    char32_t ch;
    bool kept;
  } cases[] = {{U'a', true},  {U'Z', true},  {U'ж', true},  {U'語', true},  {U'한', true}, {U'7', true},
               {U'٣', true},  {U'Ⅻ', true},  {U' ', true},  {U'\u3000', true}, {U'+', true}, {U'=', true},
               {U'∑', true},  {U'.', false}, {U',', false}, {U'!', false}, {U'-', false}, {U'"', false},
               {U'(', false}, {U'😀', false}, {U'★', false}, {U'$', false}, {U'\t', false}, {U'\u0301', false}};
  // A rejected character comes back as 0 and a kept one as itself, so U'.' must give 0 and U'a'
  // must give U'a'. The cast makes a failure print the code point as a number.
  for (const Case& c : cases) EXPECT_EQ(engine::ValidateNameChar(c.ch), c.kept ? c.ch : 0) << static_cast<uint32_t>(c.ch);
}

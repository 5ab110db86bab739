/*
 * Sorts one code point by its Unicode category; 0 can mark a dropped character because U+0000 is
 * itself a control character and never kept.
 */
#include "engine/util/NameValidator.h"

#include "engine/util/Unicode.h"

namespace engine {

char32_t ValidateNameChar(char32_t ch) {
  using unicode::Category;
  switch (unicode::GetCategory(ch)) {
    case Category::UppercaseLetter:
    case Category::LowercaseLetter:
    case Category::OtherLetter:
    case Category::DecimalDigitNumber:
    case Category::LetterNumber:
    case Category::SpaceSeparator:
    case Category::MathSymbol:
      return ch;
    default:
      return 0;
  }
}

}  // namespace engine

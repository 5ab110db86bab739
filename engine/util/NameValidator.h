#pragma once
// The characters a player name keeps: letters (upper, lower, other), decimal digits, letter numbers,
// space separators and mathematical symbols, by Unicode general category. Everything else (punctuation,
// emoji, controls, marks) is dropped.
namespace engine {

// The character, or 0 when it is dropped.
char32_t ValidateNameChar(char32_t ch);

}  // namespace engine

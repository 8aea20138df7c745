// The kinds of characters that the case rules tell apart. Only "A" to "Z"
// and "a" to "z" are letters of the text; the engine's neighbour tests count
// every code from "A" up as a letter.
#pragma once

namespace exfor {

inline bool is_capital(unsigned char ch) { return ch >= 'A' && ch <= 'Z'; }
inline bool is_small(unsigned char ch) { return ch >= 'a' && ch <= 'z'; }
inline bool is_letter(unsigned char ch) {
  return is_capital(ch) || is_small(ch);
}
inline bool is_digit(unsigned char ch) { return ch >= '0' && ch <= '9'; }
inline bool letter_like(unsigned char ch) { return ch >= 'A'; }

}  // namespace exfor

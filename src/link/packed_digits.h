// Telephone numbers as the exchange stores them: 4-bit codes, two per byte,
// the first digit in the high half; digits 1-9 are coded as themselves, the
// digit 0 as 10, and code 0 ends the number. Several numbers stored one after
// the other are packed back to back. A set of extensions is a 32-bit mask in
// four bytes, least significant byte first, bit b standing for extension 20 + b.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvt::link {

// The run of digits at the start of text, at most maxDigits of them; the
// characters ';' .. '?' that UnpackDigits gives for codes 11-15 are packed
// back as those codes, so whatever an exchange holds goes back. A number
// that ends inside a byte ends with a low half of 0; one that ends on a byte
// boundary before maxDigits gets a further byte 0; exactly maxDigits digits
// carry no end code. An empty number gives the single byte 0.
std::vector<uint8_t> PackDigits(std::string_view text, int maxDigits);

// How many characters at the start of text PackDigits takes: the rest of it
// (from a letter or a blank on) never reaches the exchange.
std::size_t PackedLength(std::string_view text, int maxDigits);

// One number from bytes[0..size) (bytes beyond size read as 0), at most
// maxDigits characters: code 10 gives "0", codes 1-9 that digit, codes 11-15
// the character 48 + code. digits gets the characters, ended whether an end
// code stopped it. Returns the bytes taken (the byte holding the end code
// counts).
int UnpackDigits(const uint8_t* bytes, int size, int maxDigits, std::string& digits, bool& ended);

// UnpackDigits into a text field of `width` characters: the characters from
// its start, then a blank where the end code stood; the rest of the field
// stays as it was. Returns the bytes taken.
int UnpackDigitsInto(const uint8_t* bytes, int size, std::string& field, int width);

// Extension masks.
uint32_t ReadMask(const uint8_t* bytes);
void WriteMask(uint8_t* bytes, uint32_t mask);

}  // namespace kvt::link

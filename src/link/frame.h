// Frames on the line to the exchange. A request is a command byte, and for
// commands with bit 7 set a length, the data XORed with the frame key and an
// 8-bit checksum of the data as sent; trailing zero bytes are never sent.
// Commands of 0x0100 and more go out as two bytes, high byte first. An
// answer is a length, keyed data and the checksum of the data as received.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kvt::link::frame {

constexpr int kMaxData = 255;

// Sum modulo 256.
uint8_t Checksum(const uint8_t* bytes, int count);

// Length of the block up to and including its last non-zero byte.
int TrimmedLength(const uint8_t* data, int length);

// Bytes of a command word without data: one byte, or two, high byte first.
std::vector<uint8_t> EncodeCommand(uint16_t command);

// Bytes of a request frame. Without bit 7 in the command only the command
// byte is produced and the data are ignored; a length above 255 is cut to 255.
std::vector<uint8_t> EncodeRequest(uint8_t command, const uint8_t* data, int length, uint8_t key);

// Bytes of an answer frame carrying `data` (plain, at most 255 bytes).
std::vector<uint8_t> EncodeAnswer(const uint8_t* data, int length, uint8_t key);

// Why an answer was not taken.
enum class AnswerFault { None, Late, Checksum };

// Reads one answer frame through `nextByte` (0-255, or -1 when the byte did
// not come in time) into `buffer` (256 bytes), un-keyed. On success the bytes
// from the answer's end to 254 are cleared and the length is returned. On a
// late byte or a wrong checksum the result is -1, what was stored stays, and
// `fault` (when given) says which.
int ReadAnswer(const std::function<int()>& nextByte, uint8_t key, uint8_t* buffer, AnswerFault* fault = nullptr);

}  // namespace kvt::link::frame

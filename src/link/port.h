// Port: the byte transport under the station link. Implemented by the
// termios back end (serial devices and pseudo-terminals) and by the
// in-process exchange of the tests. Every wait is bounded.
#pragma once

#include <cstdint>

namespace kvt::link {

class Port {
 public:
  virtual ~Port() = default;

  // Sends one byte and returns once it has left the port; false when the
  // line is gone.
  virtual bool WriteByte(uint8_t byte) = 0;

  // Sends one byte whose echo the caller then waits for: the echo tells when
  // the byte has left, so a port that keeps a UART's pace with a sleep after
  // each byte leaves that sleep out. False when the line is gone.
  virtual bool WriteByteBeforeEcho(uint8_t byte) { return WriteByte(byte); }

  // One received byte 0-255, or -1 when none came within timeoutMs
  // (0: only a byte that is already there). Blocks on the descriptor.
  virtual int ReadByte(int timeoutMs) = 0;

  // The bytes received so far, at most max of them, waiting up to timeoutMs
  // (0: not at all) for the first; their count, 0 when none came.
  virtual int ReadSome(uint8_t* buffer, int max, int timeoutMs) {
    const int b = max > 0 ? ReadByte(timeoutMs) : -1;
    if (b < 0) return 0;
    buffer[0] = static_cast<uint8_t>(b);
    return 1;
  }

  // Waits about us while bytes known to be on their way cross the line, so
  // that one read then takes them together. Ports whose bytes are there at
  // once do not wait.
  virtual void AwaitBytes(int64_t us) { (void)us; }

  // Programs raw mode, 8 data bits, 1 stop bit, no parity at the given
  // speed; false (and nothing changed) when the port cannot run at it.
  virtual bool SetSpeed(uint32_t bitsPerSecond) = 0;

  // DTR and RTS together: on, or off while a byte is being sent. Ports
  // without modem lines ignore it.
  virtual void SetModemLines(bool on) = 0;

  // Whether the line hung up or the device went away (a write or read found
  // it gone since the last byte that got through), and the system's error
  // number then (0 for a hang-up without one).
  virtual bool LineGone() const { return false; }
  virtual int LineErrno() const { return 0; }

  // Discards received bytes that were not read yet.
  virtual void Flush() = 0;

  // Snapshot of the port's state as found, and putting it back.
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;
};

}  // namespace kvt::link

#pragma once
// How stored messages leave the store for the maker: shown on a terminal, where
// no byte of a message may act as a control sequence or pass for the head of
// another record, or written to files exactly as received.
#include <string>
#include <string_view>

namespace postfach {

// The text for a terminal. Ordinary text (printable UTF-8, tabs, LF and CR LF
// line ends) stays as it is. Every other byte is shown as \xNN: control
// characters (a CR not followed by LF among them), DEL, C1 controls, invisible
// format characters (zero-width spaces, bidirectional overrides, byte order
// marks) and bytes that are not UTF-8. A line of the text that begins with
// "--- ", the form of a record's head, shows its first dash as \x2d.
std::string FuerTerminal(std::string_view text);

// "000042.txt" for message 42.
std::string RohDateiname(long long nr);
// Writes the bytes to a new file at `pfad`; throws std::runtime_error when the
// file exists already or cannot be written.
void RohSchreiben(const std::string& pfad, const std::string& bytes);

}  // namespace postfach

/*
 * Turns a name of any bytes into one printable line and finds where such a line can be cut.
 * printable_name walks the bytes, asks utf8_length at each place whether a whole character starts
 * there, and copies or escapes accordingly. printable_prefix walks the result in the same pieces,
 * so it expects text made by printable_name.
 */
#include "core/printable_name.h"

namespace {

// The length of the whole UTF-8 character at text[0..left), 0 when its bytes
// are not one: overlong forms, surrogates and values past U+10FFFF are not.
std::size_t utf8_length(const unsigned char *text, std::size_t left)
{
    unsigned char lead = text[0];
    // 0x80 to 0xbf only continue a character, 0xc0 and 0xc1 could only start overlong forms, and
    // from 0xf5 on the values pass U+10FFFF.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;
    if (length == 0 || length > left)
        return 0;
    for (std::size_t k = 1; k < length; k++)
        if ((text[k] & 0xc0) != 0x80)
            return 0;
    // After 0xe0 a second byte below 0xa0 is overlong; after 0xed one from 0xa0 up makes a
    // surrogate.
    if (length == 3 && ((lead == 0xe0 && text[1] < 0xa0) || (lead == 0xed && text[1] >= 0xa0)))
        return 0;
    if (length == 4 && ((lead == 0xf0 && text[1] < 0x90) || (lead == 0xf4 && text[1] >= 0x90)))
        return 0;
    return length;
}

void add_byte_escape(std::string &out, unsigned char byte)
{
    const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

}  // namespace

std::string printable_name(const char *name, std::size_t length)
{
    std::string out;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(name);
    for (std::size_t at = 0; at < length;) {
        unsigned char c = bytes[at];
        std::size_t whole = utf8_length(bytes + at, length - at);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f || whole == 0) {
            // Only one byte is consumed, so reading resumes at the next: the bytes e2 82 41 give
            // \xe2\x82A.
            add_byte_escape(out, c);
        } else if (whole == 2 && c == 0xc2 && bytes[at + 1] < 0xa0) {
            // The C1 controls U+0080..U+009F move the cursor as C0 ones do.
            add_byte_escape(out, c);
            add_byte_escape(out, bytes[at + 1]);
            at += 2;
            continue;
        } else {
            out.append(name + at, whole);
            at += whole;
            continue;
        }
        at++;
    }
    return out;
}

std::string printable_name(const std::string &name) { return printable_name(name.data(), name.size()); }

std::size_t printable_prefix(const std::string &printable, std::size_t max_bytes)
{
    std::size_t at = 0;
    while (at < printable.size()) {
        unsigned char c = static_cast<unsigned char>(printable[at]);
        std::size_t piece = c == '\\' ? (at + 1 < printable.size() && printable[at + 1] == 'x' ? 4 : 2)
                          : c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        // With max_bytes 4, the text a\x1b stops at 1, since the escape would end at 5.
        if (at + piece > max_bytes)
            break;
        at += piece;
    }
    return at;
}

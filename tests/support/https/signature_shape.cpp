/*
 * Decodes a PEM certificate to DER and walks just far enough into it to reach the two integers of
 * its signature, whose lengths it then compares with the wanted one. An offset passed by reference
 * moves through the buffer: reading an element leaves it just past that element, and setting it
 * back to the element's begin steps inside. Malformed input ends in a std::runtime_error; the
 * signature itself is not verified.
 */
#include "signature_shape.hpp"

#include "base64.hpp"

#include <stdexcept>
#include <string>

namespace mg::testing::detail {
namespace {

// One DER element: its tag and where its contents lie in the buffer.
struct Element {
    unsigned char tag = 0;
    std::size_t begin = 0, end = 0;
};

// Holds only a view of the bytes, so the decoded string has to outlive the reader.
class DerReader {
  public:
    explicit DerReader(std::string_view der) : der_(der) {}

    Element read(std::size_t& at) const {
        if (at + 2 > der_.size()) {
            fail();
        }
        Element element;
        element.tag = byte(at++);
        std::size_t length = byte(at++);
        // A set top bit means the long form, where the low seven bits count the length bytes that
        // follow: 82 01 BE has two of them and gives 0x01BE = 446.
        if (length & 0x80) {
            const std::size_t count = length & 0x7f;
            // DER has no indefinite length (a count of 0), and four length bytes are ample for a
            // certificate.
            if (count == 0 || count > 4 || at + count > der_.size()) {
                fail();
            }
            length = 0;
            for (std::size_t i = 0; i < count; ++i) {
                length = length << 8 | byte(at++);
            }
        }
        // The offset cannot be past the end here, so the subtraction does not wrap, while adding a
        // huge length to it could.
        if (length > der_.size() - at) {
            fail();
        }
        element.begin = at;
        element.end = at + length;
        at = element.end;
        return element;
    }

    Element expect(std::size_t& at, unsigned char tag) const {
        const Element element = read(at);
        if (element.tag != tag) {
            fail();
        }
        return element;
    }

    unsigned char byte(std::size_t at) const { return static_cast<unsigned char>(der_[at]); }

    [[noreturn]] static void fail() { throw std::runtime_error("not a DER certificate"); }

  private:
    std::string_view der_;
};

constexpr unsigned char sequence = 0x30, integer = 0x02, bit_string = 0x03;

std::string der_of(std::string_view pem) {
    const std::string_view begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
    const auto from = pem.find(begin), to = pem.find(end);
    if (from == std::string_view::npos || to == std::string_view::npos || to < from) {
        throw std::runtime_error("no PEM certificate");
    }
    std::string text;
    for (const char c : pem.substr(from + begin.size(), to - from - begin.size())) {
        if (c != '\n' && c != '\r' && c != ' ') {
            text += c;
        }
    }
    return base64_decode(text);
}

std::size_t significant_length(const DerReader& reader, const Element& number) {
    std::size_t at = number.begin;
    // A DER integer whose top bit would be set gets a zero byte in front to stay positive, so 33
    // stored bytes 00 A4 ... count as 32. A number of zeros alone counts as 0.
    while (at < number.end && reader.byte(at) == 0) {
        ++at;
    }
    return number.end - at;
}

}  // namespace

bool signature_parts_are_full_length(std::string_view pem, std::size_t part_bytes) {
    const std::string der = der_of(pem);
    const DerReader reader(der);
    std::size_t at = 0;
    const Element certificate = reader.expect(at, sequence);
    at = certificate.begin;
    // Called to move the offset past the element and to check its tag; the contents are not
    // needed.
    reader.expect(at, sequence);  // the signed part
    reader.expect(at, sequence);  // the signature algorithm
    const Element signature = reader.expect(at, bit_string);
    // The bit string starts with its count of unused bits, then holds SEQUENCE { r, s }.
    at = signature.begin + 1;
    const Element parts = reader.expect(at, sequence);
    at = parts.begin;
    const Element r = reader.expect(at, integer);
    const Element s = reader.expect(at, integer);
    return significant_length(reader, r) == part_bytes &&
           significant_length(reader, s) == part_bytes;
}

}  // namespace mg::testing::detail

#include "platform/ClubProtocol.h"

#include <cstring>

namespace {

// The record's fields in their order, as (offset, size) for the numbers and the texts.
struct RecordCursor {
    uint8_t* out;
    const uint8_t* in;
    size_t pos;
    void Raw(void* field, size_t n) {
        if (out)
            std::memcpy(out + pos, field, n);
        else
            std::memcpy(field, in + pos, n);
        pos += n;
    }
    void Text(char* field, size_t n) {
        if (out) {
            std::memcpy(out + pos, field, n);
            out[pos + n - 1] = 0;
        } else {
            std::memcpy(field, in + pos, n);
            field[n - 1] = 0;
        }
        pos += n;
    }
    void Num(int32_t& v) {
        if (out)
            PutU32LE(out + pos, static_cast<uint32_t>(v));
        else
            v = GetI32LE(in + pos);
        pos += 4;
    }
    void Num(uint32_t& v) {
        if (out)
            PutU32LE(out + pos, v);
        else
            v = GetU32LE(in + pos);
        pos += 4;
    }
    void Num(uint16_t& v) {
        if (out)
            PutU16LE(out + pos, v);
        else
            v = GetU16LE(in + pos);
        pos += 2;
    }
};

// One walk over the record serves reading and writing, so the two can never disagree on a field.
void WalkRecord(RecordCursor& c, ClubGameRecord& r) {
    c.Raw(r.unused0, sizeof r.unused0);
    c.Num(r.publisherId);
    c.Text(r.listName, sizeof r.listName);
    c.Num(r.creatorId);
    c.Num(r.creatorSlot);
    c.Num(r.scenarioIndex);
    c.Text(r.gameName, sizeof r.gameName);
    c.Text(r.scenarioTitle, sizeof r.scenarioTitle);
    for (auto& a : r.slotAddress)
        c.Text(a, sizeof a);
    for (auto& n : r.slotName)
        c.Text(n, sizeof n);
    for (int32_t& id : r.slotUserId)
        c.Num(id);
    for (int32_t& p : r.slotPercent)
        c.Num(p);
    int32_t* const numbers[] = {&r.unused480, &r.humanPlayers};
    for (int32_t* n : numbers)
        c.Num(*n);
    c.Num(r.createStamp);
    c.Num(r.slotTakenBits);
    int32_t* const marks[] = {&r.ownSlot,       &r.notCreator,      &r.launched,           &r.resendMark,
                              &r.withdrawnMark, &r.infoRequestMark, &r.launchPassTarget,   &r.reserved524,
                              &r.launchAnswer,  &r.refusedId,       &r.launchFailedTarget, &r.timeLimit};
    for (int32_t* m : marks)
        c.Num(*m);
    ClubMessageDescriptor& d = r.message;
    c.Num(d.kind);
    int32_t* const words[] = {&d.sender, &d.addressee, &d.flags, &d.reserved1, &d.reserved2, &d.length};
    for (int32_t* w : words)
        c.Num(*w);
    uint32_t address = 0;  // the data travel after the record
    c.Num(address);
    if (!c.out) d.data = nullptr;
    c.Raw(r.unused574, sizeof r.unused574);
}

size_t Utf8SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

// Decodes one character of valid UTF-8 at text[i], moving i past it.
uint32_t NextCodePoint(const std::string& text, size_t& i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = Utf8SequenceLength(c);
    uint32_t code = n == 1 ? c : n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
    for (size_t k = 1; k < n; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    i += n ? n : 1;
    return code;
}

}  // namespace

static_assert(kClubDescriptorSize == 2 + 6 * 4 + 4, "the game-message descriptor is 30 bytes");

bool ReadClubGameRecord(const uint8_t* data, size_t size, ClubGameRecord& out) {
    if (!data || size < kClubGameRecordSize) return false;
    RecordCursor c{nullptr, data, 0};
    WalkRecord(c, out);
    return c.pos == kClubGameRecordSize;
}

void WriteClubGameRecord(const ClubGameRecord& record, uint8_t out[kClubGameRecordSize]) {
    ClubGameRecord copy = record;
    RecordCursor c{out, nullptr, 0};
    WalkRecord(c, copy);
}

bool IsValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = Utf8SequenceLength(c);
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        unsigned char c1 = static_cast<unsigned char>(n > 1 ? text[i + 1] : 0);
        if (c == 0xE0 && c1 < 0xA0) return false;   // overlong
        if (c == 0xED && c1 >= 0xA0) return false;  // surrogates
        if (c == 0xF0 && c1 < 0x90) return false;   // overlong
        if (c == 0xF4 && c1 >= 0x90) return false;  // beyond U+10FFFF
        i += n;
    }
    return true;
}

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Utf8ToLatin1(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t code = NextCodePoint(text, i);
        out.push_back(code < 256 ? static_cast<char>(code) : '?');
    }
    return out;
}

bool IsValidClubName(const std::string& utf8, size_t maxBytes) {
    if (utf8.empty() || !IsValidUtf8(utf8)) return false;
    size_t count = 0;
    uint32_t code = 0;
    for (size_t i = 0; i < utf8.size();) {
        code = NextCodePoint(utf8, i);
        if (count == 0 && code == ' ') return false;
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF || code == ']') return false;
        ++count;
    }
    return code != ' ' && count <= maxBytes;
}

std::string FoldClubName(const std::string& utf8) {
    std::string latin1 = Utf8ToLatin1(utf8);
    for (char& ch : latin1) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) ch = static_cast<char>(c + 0x20);
    }
    return Latin1ToUtf8(latin1);
}

std::string ClubPasswordFault(const std::string& nameUtf8, const std::string& passwordUtf8, size_t leastChars) {
    if (!IsValidUtf8(passwordUtf8)) return "A password is text the game can type.";
    size_t count = 0;
    for (size_t i = 0; i < passwordUtf8.size(); ++count)
        if (NextCodePoint(passwordUtf8, i) > 0xFF) return "A password has only letters, digits and signs the game can type.";
    if (count > kClubMaxPasswordBytes) return "A password has at most 63 characters.";
    if (leastChars == 0) return std::string();
    if (count < leastChars)
        return "A new account's password has at least " + std::to_string(leastChars) + " characters.";
    if (FoldClubName(passwordUtf8) == FoldClubName(nameUtf8)) return "A password is not the login name.";
    return std::string();
}

std::string TrimClubText(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t a = text.find_first_not_of(blanks);
    if (a == std::string::npos) return std::string();
    size_t b = text.find_last_not_of(blanks);
    return text.substr(a, b - a + 1);
}

void CopyClubText(char* field, size_t width, const char* text) {
    if (!field || width == 0) return;
    size_t n = text ? std::strlen(text) : 0;
    if (n > width - 1) n = width - 1;
    if (n) std::memcpy(field, text, n);
    std::memset(field + n, 0, width - n);
}

void ClubWriter::Text(const std::string& text) {
    size_t n = text.size() < kClubMaxTextBytes ? text.size() : kClubMaxTextBytes;
    U16(static_cast<uint16_t>(n));
    Bytes(text.data(), n);
}

void ClubWriter::Record(const ClubGameRecord& record) {
    uint8_t image[kClubGameRecordSize];
    WriteClubGameRecord(record, image);
    Bytes(image, sizeof image);
}

std::string ClubReader::Text(size_t maxBytes) {
    size_t n = r_.U16();
    if (n > maxBytes || n > kClubMaxTextBytes || !r_.Has(n)) {
        ok_ = false;
        return std::string();
    }
    std::string s(reinterpret_cast<const char*>(r_.Current()), n);
    r_.Skip(n);
    if (!IsValidUtf8(s) || s.find('\0') != std::string::npos) {
        ok_ = false;
        return std::string();
    }
    return s;
}

size_t ClubReader::Count(size_t maxCount, size_t itemSize) {
    size_t n = r_.U16();
    if (!Ok() || n > maxCount || r_.Remaining() / (itemSize ? itemSize : 1) < n) {
        ok_ = false;
        return 0;
    }
    return n;
}

bool ClubReader::Bytes(std::vector<uint8_t>& out, size_t size) {
    if (!r_.Has(size)) {
        ok_ = false;
        return false;
    }
    out.assign(r_.Current(), r_.Current() + size);
    return r_.Skip(size);
}

bool ClubReader::Record(ClubGameRecord& out) {
    if (!r_.Has(kClubGameRecordSize)) {
        ok_ = false;
        return false;
    }
    bool read = ReadClubGameRecord(r_.Current(), kClubGameRecordSize, out);
    r_.Skip(kClubGameRecordSize);
    return read;
}

std::vector<uint8_t> MakeClubFrame(uint16_t type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame(kClubFrameHeaderSize + payload.size());
    PutU32LE(frame.data(), static_cast<uint32_t>(payload.size()));
    PutU16LE(frame.data() + 4, type);
    if (!payload.empty()) std::memcpy(frame.data() + kClubFrameHeaderSize, payload.data(), payload.size());
    return frame;
}

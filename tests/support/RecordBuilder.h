#pragma once
// Builds record bytes by hand, field by field, for fixtures that show one fault.
#include <QByteArray>
#include <cstdint>

namespace testsupport {

class RecordBuilder {
public:
    RecordBuilder& Int(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            Bytes.append(char((u >> (8 * i)) & 0xFF));
        return *this;
    }
    RecordBuilder& Flag(bool on, char second = 0) { return Raw(QByteArray(1, char(on ? 1 : 0)) + second); }
    RecordBuilder& RawFlag(char first, char second) { return Raw(QByteArray(1, first) + second); }
    // Length (NUL included) and the text with its NUL.
    RecordBuilder& Str(const QByteArray& s) { return Int(std::int32_t(s.size() + 1)).Raw(s + '\0'); }
    RecordBuilder& Raw(const QByteArray& b)
    {
        Bytes.append(b);
        return *this;
    }
    // A whole body: its size, then its bytes.
    RecordBuilder& Body(const QByteArray& b) { return Int(std::int32_t(b.size())).Raw(b); }

    // A version-1 record's fields up to and including the child count.
    RecordBuilder& V1(const QByteArray& title, const QByteArray& body, std::int32_t children, bool expanded = false)
    {
        return Str(title).Flag(expanded).Int(0).Int(0).Body(body).Int(children);
    }
    // A version-2 record's fields up to and including the child count; the body is given packed.
    RecordBuilder& V2(std::int32_t id, const QByteArray& title, const QByteArray& packedBody, std::int32_t children,
                      bool expanded = false)
    {
        return Int(id).Str(title).Str("Arial").Flag(false).Flag(false).Flag(false).Flag(false)
            .Int(0).Int(0xFFFFFF).Flag(expanded).Int(0).Int(0).Body(packedBody).Int(children);
    }

    QByteArray Bytes;
};

// The zlib stream of empty input at level 9.
inline QByteArray EmptyBody() { return QByteArray::fromHex("78da030000000001"); }

} // namespace testsupport

/*
 * Sorts titles in two stages: AnsiLowerCase1252 turns each into lower-cased bytes, and
 * SortChildrenOrder orders indices into those bytes with TitleGoesAfter as its test.
 */
#include "document/TitleSort.h"

#include "document/AnsiText.h"

#include <algorithm>
#include <numeric>

QByteArray AnsiLowerCase1252(const QString& title)
{
    QByteArray bytes = StringToAnsi(title);
    for (char& ch : bytes) {
        const unsigned char u = static_cast<unsigned char>(ch);
        unsigned char l = u;
        // Capitals in these two ranges sit 32 below their small letters (0xC0 becomes 0xE0); 0xD7
        // is the multiplication sign and stays.
        if (u >= 'A' && u <= 'Z')
            l = u + 32;
        else if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
            l = u + 32;
        else if (u == 0x8A || u == 0x8C || u == 0x8E)
            l = u + 16;
        else if (u == 0x9F)
            l = 0xFF;
        ch = static_cast<char>(l);
    }
    return bytes;
}

bool TitleGoesAfter(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x > y;
    }
    return false;
}

std::vector<int> SortChildrenOrder(const std::vector<QByteArray>& lowered, bool* moved)
{
    if (moved)
        *moved = false;
    std::vector<int> order(lowered.size());
    std::iota(order.begin(), order.end(), 0);
    const std::size_t count = order.size();
    // Written as i + 1 < count because count - 1 would wrap for an empty list.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            // The rotation keeps the passed titles in their order: "b", "c", "a" gives 2, 0, 1.
            // Equality by prefix is not transitive ("a" equals "aa" and "ab"), so std::sort cannot
            // take this test.
            if (TitleGoesAfter(lowered[order[i]], lowered[order[j]])) {
                // Child j moves to stand right before child i.
                std::rotate(order.begin() + i, order.begin() + j, order.begin() + j + 1);
                if (moved)
                    *moved = true;
            }
        }
    }
    return order;
}

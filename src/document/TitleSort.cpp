/*
 * Sorts child titles by their lower-cased Windows-1252 bytes. AnsiLowerCase1252 makes the keys,
 * TitleGoesAfter compares two of them, and SortChildrenOrder returns old indexes in their new
 * order, leaving the keys in place.
 */
#include "document/TitleSort.h"

#include <QStringEncoder>
#include <algorithm>
#include <numeric>

QByteArray AnsiLowerCase1252(const QString& title)
{
    QByteArray bytes;
    bytes.reserve(title.size());
    QStringEncoder encoder("windows-1252");
    // One character at a time, so a character the code page lacks becomes "?" and nothing else.
    for (const QChar c : title) {
        const QByteArray one = encoder.encode(QStringView(&c, 1));
        // Each UTF-16 unit yields exactly one byte; the reset keeps a failure from affecting the
        // next unit.
        if (encoder.hasError() || one.size() != 1) {
            bytes.append('?');
            encoder.resetState();
        } else {
            bytes.append(one);
        }
    }
    for (char& ch : bytes) {
        const unsigned char u = static_cast<unsigned char>(ch);
        unsigned char l = u;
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
    // A shared prefix counts as a tie: "a" ties with "ab" and "ac", yet those two differ, which
    // std::sort does not allow in a comparison.
    return false;
}

std::vector<int> SortChildrenOrder(const std::vector<QByteArray>& lowered)
{
    std::vector<int> order(lowered.size());
    std::iota(order.begin(), order.end(), 0);
    const std::size_t count = order.size();
    // Keys b, c, a give 2, 0, 1: moving a to the front shifts b and c without swapping them.
    // Writing i + 1 < count also copes with an empty list.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (TitleGoesAfter(lowered[order[i]], lowered[order[j]])) {
                // Child j moves to stand right before child i.
                std::rotate(order.begin() + i, order.begin() + j, order.begin() + j + 1);
            }
        }
    }
    return order;
}

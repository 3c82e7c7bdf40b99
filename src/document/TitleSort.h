#pragma once
// The order of note titles: Windows-1252 lower case compared by unsigned bytes, where a title that
// is the beginning of another counts as equal to it. The sort is the old program's move-by-move
// procedure, run on plain values; the caller applies the final order to the tree in one step.
#include <QByteArray>
#include <QString>
#include <vector>

// The title's bytes in Windows-1252 ("?" for what it cannot hold), lower-cased as that code page
// lowers them (accented capitals included).
QByteArray AnsiLowerCase1252(const QString& title);

// A goes after B (both already lower-cased).
bool TitleGoesAfter(const QByteArray& a, const QByteArray& b);

// The order the procedure leaves: result[k] is the index, in `lowered`, of the title that ends
// at position k. moved, when given, says whether the procedure moved any title.
std::vector<int> SortChildrenOrder(const std::vector<QByteArray>& lowered, bool* moved = nullptr);

#pragma once
// The program's own files (icons, help, the guide document, default templates): installed under
// share/mirtanel2000 beside bin/, or the source tree's resources/ when run from the build folder.
#include <QString>

QString ResourceDir();
QString ResourcePath(const QString& relative);
// The folder of the converter libraries the program ships: lib/mirtanel2000 beside bin/ when
// installed, the build folder's converters/ when run from there.
QString ConverterDir();
// The guide document: share/mirtanel2000 beside bin/ when installed, the build folder's own
// (built there from resources/guide) when run from there.
QString GuidePath();

#pragma once
// State of the Help menu: the tip of the day, the maker's endpoints and the help pages.
#include <QString>

class THelpViewer;

struct THelp {
    // Index of the current tip, kept in the settings as "Current Tip Number" (the settings read
    // it through NextTipIndex at start and store it back at close).
    int TipIndex = 0;
    // The maker's endpoints, settings whose defaults are empty; while empty their commands are
    // disabled.
    QString HomePage;      // a web address, opened as it stands
    QString SupportMail;   // a mail address, opened as "mailto:" and the address
    // Folder of the help pages (index.html, getting-started.html, ...).
    QString HelpDir;
    THelpViewer* Viewer = nullptr;   // created on first use
};

constexpr int TipCount = 15;
// The tip shown at start: the one after the stored index (-1 when none is stored); an index
// outside the table starts again from the first tip.
int NextTipIndex(int stored);
// The tip texts; the last one ends with the support mail address.
QString TipText(int index, const QString& supportMail);

#pragma once
// State of the single-note import and export: the installed converters of both directions and
// the file dialogs these commands share (each keeps what a command did not set, as the old
// shared dialogs did).
#include "platform/convert/TRtfConverterList.h"
#include "platform/ui/Dialogs.h"

#include <memory>
#include <vector>

class TRtfConverter;

struct TNoteInterchange {
    std::unique_ptr<TRtfConverterList> ImportConverters;
    std::unique_ptr<TRtfConverterList> ExportConverters;
    TFileDialogRequest OpenDialog;
    TFileDialogRequest SaveDialog;
    TRtfConverter* Running = nullptr;   // the converter of the conversion under way
    bool CloseWhenStopped = false;      // the window was closed meanwhile
};

// The built-in formats of the note's file dialogs; index 1 rich text, 2 plain text, 3 any file
// as plain text.
extern const QString NoteFileFilter;

// Where converters are registered, in their order: the program's own converters.ini and those of
// $XDG_CONFIG_DIRS (no label), then the user's converters-95.ini ("Word 95") and converters-97.ini
// ("Word 97") in $XDG_CONFIG_HOME/Mirtanel 2000/.
std::vector<TConverterPlace> ConverterPlaces();

// The name a built-in save writes: ".RTF" (index 1) or ".TXT" (index 2) appended unless the name
// already ends so, in any case; index 3 keeps the name.
QString NoteFileSaveName(const QString& chosen, int filterIndex);

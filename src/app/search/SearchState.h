#pragma once
// What the search across notes keeps between commands: list mode, the re-entry guard of Find
// Next, its dialogs and result window, and the document where bodies are searched unseen.
class QTextDocument;
class TFindDialog;
class TReplaceDialog;
class TResultForm;

struct TSearchOptions {
    bool MatchCase = false;
    bool WholeWord = false;
};

struct TSearchState {
    bool SearchToList = false;      // list mode: set by Search And List, cleared by Find Text only
    bool FindNextBusy = false;      // a Find Next is running
    TFindDialog* FindDialog = nullptr;       // owned by the main window, alive for its whole run
    TReplaceDialog* ReplaceDialog = nullptr;
    TResultForm* ResultForm = nullptr;
    QTextDocument* Body = nullptr;  // scratch: a body read here is searched without being shown
};

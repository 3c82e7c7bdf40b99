#pragma once
// State of the print commands: the printer chosen last, so the print dialog opens on it again.
#include <memory>

class QPrinter;

struct TPrinting {
    std::shared_ptr<QPrinter> Printer;
};

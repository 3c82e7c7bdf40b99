#pragma once
// Raised by the record readers and writers on any failure. The message is empty on purpose:
// the command that called them words the failure for the user.
#include <stdexcept>

class EStorageError : public std::runtime_error {
public:
    EStorageError() : std::runtime_error(std::string()) {}
};

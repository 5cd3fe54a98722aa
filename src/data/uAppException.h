#pragma once

#include <exception>

// The hidden window behind the application-wide exception handler: turns
// whatever escaped an event handler into a Portuguese message box.
class TfrmAppException
{
public:
    void AppException(const std::exception &e);
};

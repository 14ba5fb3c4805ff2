#pragma once
// The one error type raised inside the system: a number, a description and the
// source that raised it, as the suite's error handlers read them.

#include <QString>
#include <stdexcept>

namespace kx {

class ErrorVB : public std::runtime_error {
public:
    ErrorVB(long number, const QString& description, const QString& source = {})
        : std::runtime_error(description.toStdString()),
          number_(number),
          description_(description),
          source_(source) {}
    long Number() const { return number_; }
    const QString& Description() const { return description_; }
    const QString& Source() const { return source_; }

private:
    long number_;
    QString description_;
    QString source_;
};

// Common runtime error numbers.
inline constexpr long errInvalidProcedureCall = 5;
inline constexpr long errOverflow = 6;
inline constexpr long errTypeMismatch = 13;
inline constexpr long errInvalidUseOfNull = 94;

}  // namespace kx

#pragma once
// Sets the program's locale for one test and restores the previous one.

#include <QLocale>

namespace kx::test {

class LocaleDePrueba {
  public:
    explicit LocaleDePrueba(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleDePrueba() { QLocale::setDefault(anterior_); }

  private:
    QLocale anterior_;
};

}  // namespace kx::test

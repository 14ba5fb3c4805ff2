#pragma once
// Sets the program's locale for one test and restores the previous one; and the
// program's number form of a decimal text, for tests that hold under any locale.

#include <QLocale>
#include <QString>

namespace kx::test {

class LocaleDePrueba {
  public:
    explicit LocaleDePrueba(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleDePrueba() { QLocale::setDefault(anterior_); }

  private:
    QLocale anterior_;
};

// The Spanish (Argentina) locale of the users' machines: decimal comma.
inline QLocale localeArgentino() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

// "1500.50" as the program shows it under the current locale: the point becomes the
// locale's decimal separator ("1500,50" under a decimal comma).
inline QString decimal(QString texto) {
    const QString punto = QLocale().decimalPoint();
    return texto.replace(u'.', punto.isEmpty() ? u'.' : punto.front());
}

}  // namespace kx::test

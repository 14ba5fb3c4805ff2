#pragma once
// Reader of Windows-style settings files ("[section]" lines and "key=value"
// lines), the files the suite shares between its programs.

#include <QString>

class ArchivoIniKor {
  public:
    // The value of `clave` in `seccion`, or `porDefecto` when the file, the section
    // or the key is missing. Sections and keys are found regardless of letter case;
    // the first occurrence counts. Blanks around names and values are dropped, and
    // one pair of matching quotes around a value. The file is read as Latin-1.
    // A bare file name is looked up in the program folder (SistemaKor), where its
    // letter case does not matter either, as on the suite's original platform.
    QString LeeValor(const QString& archivo, const QString& seccion, const QString& clave,
                     const QString& porDefecto = {}) const;
};

// The program-wide instance.
ArchivoIniKor& archivoIniKor();

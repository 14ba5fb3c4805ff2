#pragma once
// A fresh SQLite database made from db/ for one test, in a temporary program folder.

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Ado.h"

namespace kx::test {

// Creates `path` from the schema (and the demo data when asked).
void creaBase(const QString& path, bool conDemo = false);

// The connection text of the file as the program builds it for the embedded engine.
QString textoConexion(const QString& path);

class BaseDePrueba : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL Server text on the test connection; fails the test on error.
    void ejecuta(const QString& sql);
    // First column of the first row, or an invalid QVariant without rows.
    QVariant escalar(const QString& sql);

    virtual bool conDemo() const { return false; }

    QTemporaryDir carpeta;  // the program folder (KX_PROGRAM_DIR) for the test
    QString rutaBase;
    ado::Connection cnn;

private:
    QByteArray programDirAnterior_;
    bool habiaProgramDir_ = false;
};

}  // namespace kx::test

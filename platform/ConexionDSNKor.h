#pragma once
// Holder of the program folder that the suite's connection helpers work from;
// it receives the folder, ending in a separator, once at start-up.

#include <QString>

class ConexionDSNKor {
  public:
    void CadenaDSN(const QString& carpetaPrograma) { carpeta_ = carpetaPrograma; }
    const QString& CadenaDSN() const { return carpeta_; }

  private:
    QString carpeta_;
};

// The program-wide instance.
inline ConexionDSNKor& conexionDSNKor() {
    static ConexionDSNKor instancia;
    return instancia;
}

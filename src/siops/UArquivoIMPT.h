#pragma once

#include "Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The record syntax of the SIOPS ".IMPT" import files: fields each followed
// by ";", value fields "V<k>:[>R$<amount><]:-[<column>](<caption>);", lines
// ended by CR LF, Windows-1252 bytes.
namespace ArquivoIMPT {

// The amount in the pattern "0.00" with the user's decimal separator (or the
// one given); a null value is written as 0.
QString valor(const plat::Variant &v);
QString valor(const plat::Variant &v, QChar separador);

// A value field with its amount. Where a caption carries one parenthesis
// more than it closes (or the other way round), the caption holds it.
QString campoV(int k, const plat::Variant &v, int coluna, const QString &titulo);
QString campoV(int k, const plat::Variant &v, int coluna, const QString &titulo, QChar separador);
// A fixed column without amount: "V<k>:[>R$<]:-[<column>](<caption>);".
QString campoFixo(int k, int coluna, const QString &titulo);

// One line of output being built: fields appended in order, each ended by ";".
class Registro
{
public:
    Registro &campo(const QString &texto); // appends texto + ";"
    Registro &bruto(const QString &texto); // appends a field already ended by ";"
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// A whole file built in memory and written at once: under a temporary name
// in the same folder, renamed over any file of the same name when complete,
// so that a failure never leaves half a file. Raises plat::Exception with the
// system's reason when the file cannot be written.
class Arquivo
{
public:
    explicit Arquivo(QString caminho)
        : m_caminho(std::move(caminho))
    {}
    void linha(const Registro &r);
    int linhas() const { return m_linhas; }
    void grava() const;
    const QString &caminho() const { return m_caminho; }

private:
    QString m_caminho;
    QByteArray m_bytes;
    int m_linhas = 0;
};

} // namespace ArquivoIMPT

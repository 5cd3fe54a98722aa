/*
 * Builds the text of import records field by field, encodes each finished record to bytes in
 * memory, and writes everything in one go when grava is called, so lines added after that need
 * another grava.
 */
#include "UArquivoIMPT.h"

#include "Exceptions.h"
#include "FormatSettings.h"
#include "WholeFile.h"
#include "Win1252.h"

namespace ArquivoIMPT {

QString valor(const plat::Variant &v)
{
    return valor(v, plat::formatSettings().decimalSeparator);
}

QString valor(const plat::Variant &v, QChar separador)
{
    return plat::formatFixed(v.isNull() ? 0.0 : v.toDouble(), 2, separador);
}

QString campoV(int k, const plat::Variant &v, int coluna, const QString &titulo)
{
    return campoV(k, v, coluna, titulo, plat::formatSettings().decimalSeparator);
}

QString campoV(int k, const plat::Variant &v, int coluna, const QString &titulo, QChar separador)
{
    // The text already closes with ";", so it belongs in Registro::bruto; campo would add a second
    // one. For example, k 3, amount 12.5, column 20, caption "X" and a comma separator give
    // "V3:[>R$12,50<]:-[20](X);".
    return QLatin1Char('V') + QString::number(k) + QStringLiteral(":[>R$") + valor(v, separador) +
           QStringLiteral("<]:-[") + QString::number(coluna) + QStringLiteral("](") + titulo +
           QStringLiteral(");");
}

QString campoFixo(int k, int coluna, const QString &titulo)
{
    return QLatin1Char('V') + QString::number(k) + QStringLiteral(":[>R$<]:-[") +
           QString::number(coluna) + QStringLiteral("](") + titulo + QStringLiteral(");");
}

Registro &Registro::campo(const QString &texto)
{
    m_texto += texto;
    m_texto += QLatin1Char(';');
    return *this;
}

Registro &Registro::bruto(const QString &texto)
{
    m_texto += texto;
    return *this;
}

void Arquivo::linha(const Registro &r)
{
    m_bytes += plat::toWin1252(r.texto());
    m_bytes += "\r\n";
    ++m_linhas;
}

void Arquivo::grava() const
{
    plat::writeWholeFile(m_caminho, m_bytes);
}

} // namespace ArquivoIMPT

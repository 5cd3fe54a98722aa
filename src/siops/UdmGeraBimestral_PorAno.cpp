// The remaining-payables tables by year of inscription: 41 (inscribed),
// 42 (paid) and 44 (cancelled or prescribed), one row each. The layout
// (UdmGeraBimestral_Tabelas.cpp), the loader (UdmGeraBimestral_Carga.cpp)
// and the writer (UdmGeraBimestral_Arquivos.cpp) are one each and read only
// their table's row.
#include "UdmGeraBimestral.h"

#include "Exceptions.h"

// Rows are filled by position, so a field added to the struct has to be added at the same place in
// the three rows. %FIM% and %R% are marks inside the SQL text and must be replaced before it can
// run. Table 42 joins through RATEIO_PAGAMENTO, so a commitment paid in two parts yields two rows,
// each cut off by its own DTLAN. Table 44 takes negative VADEM and turns the sign: -150 counts as
// 150. Table 41 has no sign test, so the negative rows match there too. The three captions run
// processed, not processed, total.
const TdmGeraBimestral::TabelaPorAno TdmGeraBimestral::kTabelasPorAno[3] = {
    {41,
     &TdmGeraBimestral::cdsRAPInscritos,
     &TdmGeraBimestral::cdsGeraArquivoRAPInscritos,
     u"Restos a Pagar Inscritos no Ano e em Exercícios Anteriores - por Exercício de Inscrição",
     true,
     "DESPES.VADEM",
     "FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA",
     "DESPES.DATAE <= %FIM% AND DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%' AND "
     "DESPES.CFPRO_ANT LIKE '10%'",
     "DESDIS.RPROC = '%R%'",
     "#C28",
     {{287, 288, 289},
      {261, 262, 263},
      {147, 148, 149},
      {135, 136, 137},
      {63, 64, 65},
      {66, 67, 68},
      {69, 70, 71},
      {72, 73, 74},
      {75, 76, 77},
      {144, 145, 146}},
     {u"Inscritos Processados", u"Inscritos não Processados", u"Inscritos Total"},
     {u"V30:[>R$<]:-[81](Total Exercícios Anteriores);",
      u"V31:[>R$<]:-[82](Restos a Pagar Inscritos Processados);",
      u"V32:[>R$<]:-[83](Restos a Pagar Inscritos não Processados);",
      u"V33:[>R$<]:-[84](Restos a Pagar Inscritos Total);"},
     false},
    {42,
     &TdmGeraBimestral::cdsRAPPagos,
     &TdmGeraBimestral::cdsGeraArquivoRAPPagos,
     u"Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição",
     false,
     "RATEIO_PAGAMENTO.VALOR",
     "FROM RATEIO_PAGAMENTO INNER JOIN DESPES ON DESPES.PKEMP = RATEIO_PAGAMENTO.PKEMP INNER "
     "JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA",
     "(RATEIO_PAGAMENTO.DTLAN <= %FIM%) AND (DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE "
     "'3211%') AND (DESPES.CFPRO_ANT LIKE '10%')",
     "(DESDIS.RPROC = '%R%')",
     "#C25",
     {{315, 316, 317},
      {290, 291, 292},
      {267, 268, 269},
      {150, 151, 152},
      {138, 139, 140},
      {86, 87, 88},
      {89, 90, 91},
      {92, 93, 94},
      {95, 96, 97},
      {98, 99, 100}},
     {u"Restos a Pagar Pagos Processados", u"Restos a Pagar Pagos não Processados",
      u"Restos a Pagar Pagos Total"},
     {u"V30:[>R$<]:-[81](Total Exercícios Anteriores);",
      u"V31:[>R$<]:-[104](Restos a Pagar Pagos Processados);",
      u"V32:[>R$<]:-[105](Restos a Pagar Pagos não Processados);",
      u"V33:[>R$<]:-[106](Restos a Pagar Pagos Total);"},
     true},
    {44,
     &TdmGeraBimestral::cdsRAPCancelPres,
     &TdmGeraBimestral::cdsGeraArquivoRAPCancelPres,
     u"Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição",
     false,
     "DESPES.VADEM * -1",
     "FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA",
     "DESPES.VADEM < 0 AND DESPES.DATAE <= %FIM% AND DESDIS.EXTRA = 'S' AND DESDIS.BALCO "
     "LIKE '3211%' AND DESPES.CFPRO_ANT LIKE '10%'",
     "DESDIS.RPROC = '%R%'",
     "#C25",
     {{318, 319, 320},
      {293, 294, 295},
      {264, 265, 266},
      {153, 154, 155},
      {141, 142, 143},
      {109, 110, 111},
      {112, 113, 114},
      {115, 116, 117},
      {118, 119, 120},
      {121, 122, 123}},
     {u"Restos a Pagar Cancelados Processados", u"Restos a Pagar Cancelados não Processados",
      u"Restos a Pagar Cancelados Total"},
     {u"V30:[>R$<]:-[81](Total Exercícios Anteriores);",
      u"V31:[>R$<]:-[127](Restos a Pagar Cancelados Processados);",
      u"V32:[>R$<]:-[128](Restos a Pagar Cancelados não Processados);",
      u"V33:[>R$<]:-[129](Restos a Pagar Cancelados Total);"},
     true},
};

// Looks the row up by its table number, not by its position: 44 is the third row, and 43 has none.
// The reference returned points into the static array, so it stays valid after the call and
// callers may keep it without copying.
const TdmGeraBimestral::TabelaPorAno &TdmGeraBimestral::tabelaPorAno(int numero)
{
    // The loop variable has to stay a reference: with a copy, the return would hand out a local
    // that is gone when the method ends.
    for (const TabelaPorAno &t : kTabelasPorAno)
        if (t.numero == numero)
            return t;
    // A reference has no null to stand for "not found", so an unknown number ends in an exception,
    // before a caller such as CRIA_ESTRUTURA_POR_ANO has touched a dataset.
    throw plat::Exception(QStringLiteral("Tabela %1 desconhecida.").arg(numero));
}

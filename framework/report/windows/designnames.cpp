/*
 * Turns the identifiers of a definition into the Portuguese text the designer shows. Band types go
 * through a switch, enumeration keys and property names through constant tables built at first
 * use. bandCaption() and enumChoices() both take the name of a band type from bandTypeLabel(), so
 * it reads the same on the page and in a list of choices. A key or property without a translation
 * comes back unchanged, whereas an unknown band type gives an empty string.
 */
#include "designnames_p.h"

#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <report/definition/reportband.h>

namespace report {

QString bandTypeLabel(int bandType)
{
    switch (bandType) {
    case TReportBand::rbTitle: return QStringLiteral("Título");
    case TReportBand::rbPageHeader: return QStringLiteral("Cabeçalho de página");
    case TReportBand::rbGroupHeader: return QStringLiteral("Cabeçalho de grupo");
    case TReportBand::rbDetail: return QStringLiteral("Detalhe");
    case TReportBand::rbGroupFooter: return QStringLiteral("Rodapé de grupo");
    case TReportBand::rbSummary: return QStringLiteral("Resumo");
    case TReportBand::rbPageFooter: return QStringLiteral("Rodapé de página");
    case TReportBand::rbNoData: return QStringLiteral("Sem dados");
    }
    // Reached by a number that is none of the cases; bandCaption() then shows the name alone, as
    // in " (Band1)".
    return QString();
}

QString bandCaption(const TReportBand &band)
{
    // Type, column and name are joined in this order: a group header on CLIENTE named Band2 reads
    // "Cabeçalho de grupo: CLIENTE (Band2)", and its footer Band3 reads "Rodapé de grupo de
    // CLIENTE (Band3)".
    QString text = bandTypeLabel(band.bandType());
    // A footer shows the column of the header it closes; a header without an expression and a
    // footer without a header show their type only.
    if (band.bandType() == TReportBand::rbGroupHeader && !band.expression().isEmpty())
        text += QStringLiteral(": %1").arg(band.expression());
    else if (band.bandType() == TReportBand::rbGroupFooter && band.groupHeader())
        text += QStringLiteral(" de %1").arg(band.groupHeader()->expression());
    // arg() works on the literal before the joining, so a %1 inside the expression stays as it is.
    return text + QStringLiteral(" (%1)").arg(band.Name());
}

QList<QPair<QString, QString>> enumChoices(const QMetaProperty &property)
{
    // One table serves all enumerations but the band types, so a key gets the same text in
    // whichever of them it appears.
    static const QHash<QString, QString> labels{
        {QStringLiteral("taLeftJustify"), QStringLiteral("Esquerda")},
        {QStringLiteral("taRightJustify"), QStringLiteral("Direita")},
        {QStringLiteral("taCenter"), QStringLiteral("Centro")},
        {QStringLiteral("psA4"), QStringLiteral("A4")},
        {QStringLiteral("psLetter"), QStringLiteral("Carta")},
        {QStringLiteral("psLegal"), QStringLiteral("Ofício")},
        {QStringLiteral("poPortrait"), QStringLiteral("Retrato")},
        {QStringLiteral("poLandscape"), QStringLiteral("Paisagem")},
        {QStringLiteral("efCount"), QStringLiteral("Contagem")},
        {QStringLiteral("efSum"), QStringLiteral("Soma")},
        {QStringLiteral("esBand"), QStringLiteral("Grupo")},
        {QStringLiteral("esReport"), QStringLiteral("Relatório")},
    };
    QList<QPair<QString, QString>> choices;
    // A property that is no enumeration gives an empty list, not an error.
    if (!property.isEnumType())
        return choices;
    const QMetaEnum enumeration = property.enumerator();
    // Band types are known by the enumeration's name; if TBandType were renamed, the choices would
    // show raw keys such as rbDetail.
    const bool bands = qstrcmp(enumeration.name(), "TBandType") == 0;
    for (int i = 0; i < enumeration.keyCount(); ++i) {
        const QString key = QLatin1String(enumeration.key(i));
        // taCenter becomes (taCenter, Centro); a key missing from the table stands on both sides
        // of its pair.
        const QString label = bands ? bandTypeLabel(enumeration.value(i)) : labels.value(key, key);
        choices.append({key, label});
    }
    return choices;
}

QString propertyLabel(const QString &name)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("Name"), QStringLiteral("Nome")},
        {QStringLiteral("Caption"), QStringLiteral("Texto")},
        {QStringLiteral("Text"), QStringLiteral("Modelo do texto")},
        {QStringLiteral("DataField"), QStringLiteral("Campo")},
        {QStringLiteral("DisplayFormat"), QStringLiteral("Formato")},
        {QStringLiteral("LookupQuery"), QStringLiteral("Consulta auxiliar")},
        {QStringLiteral("ExportHeading"), QStringLiteral("Título na exportação")},
        {QStringLiteral("Function"), QStringLiteral("Função")},
        {QStringLiteral("Scope"), QStringLiteral("Abrangência")},
        {QStringLiteral("TrimTrailing"), QStringLiteral("Tirar do fim")},
        {QStringLiteral("Left"), QStringLiteral("Esquerda (mm)")},
        {QStringLiteral("Top"), QStringLiteral("Topo (mm)")},
        {QStringLiteral("Width"), QStringLiteral("Largura (mm)")},
        {QStringLiteral("Height"), QStringLiteral("Altura (mm)")},
        {QStringLiteral("Alignment"), QStringLiteral("Alinhamento")},
        {QStringLiteral("Bold"), QStringLiteral("Negrito")},
        {QStringLiteral("Italic"), QStringLiteral("Itálico")},
        {QStringLiteral("FontSize"), QStringLiteral("Tamanho da fonte")},
        {QStringLiteral("WordWrap"), QStringLiteral("Quebrar linhas")},
        {QStringLiteral("BandType"), QStringLiteral("Tipo")},
        {QStringLiteral("Expression"), QStringLiteral("Coluna do grupo")},
        {QStringLiteral("GroupHeader"), QStringLiteral("Grupo que fecha")},
        {QStringLiteral("KeepTogether"), QStringLiteral("Manter junto")},
        {QStringLiteral("FrameTop"), QStringLiteral("Linha em cima")},
        {QStringLiteral("FrameBottom"), QStringLiteral("Linha embaixo")},
        {QStringLiteral("Shaded"), QStringLiteral("Sombreado")},
        {QStringLiteral("Title"), QStringLiteral("Título")},
        {QStringLiteral("PaperSize"), QStringLiteral("Papel")},
        {QStringLiteral("Orientation"), QStringLiteral("Orientação")},
        {QStringLiteral("LeftMargin"), QStringLiteral("Margem esquerda (mm)")},
        {QStringLiteral("TopMargin"), QStringLiteral("Margem superior (mm)")},
        {QStringLiteral("RightMargin"), QStringLiteral("Margem direita (mm)")},
        {QStringLiteral("BottomMargin"), QStringLiteral("Margem inferior (mm)")},
        {QStringLiteral("FontName"), QStringLiteral("Fonte")},
    };
    // A property missing from the table is shown under its own name, so a new one is usable before
    // it has a label.
    return labels.value(name, name);
}

} // namespace report

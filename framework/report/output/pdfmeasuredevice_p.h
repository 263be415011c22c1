#pragma once

#include <QPaintDevice>
#include <QSize>

namespace report {

// A device that only reports a resolution and a page size, for fonts to be resolved and texts
// laid out as on a printer page of that resolution; nothing paints on it.
class PdfMeasureDevice : public QPaintDevice
{
public:
    PdfMeasureDevice(int dpi, QSize pixels);

    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_dpi;
    QSize m_pixels;
};

} // namespace report

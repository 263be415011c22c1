/*
 * Answers Qt's metric queries from a fixed resolution and pixel size, with no paint engine behind
 * them.
 */
#include "pdfmeasuredevice_p.h"

namespace report {

PdfMeasureDevice::PdfMeasureDevice(int dpi, QSize pixels)
    : m_dpi(dpi)
    , m_pixels(pixels)
{
}

int PdfMeasureDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_pixels.width();
    case PdmHeight: return m_pixels.height();
    // Pixels to millimetres by way of inches: 2480 pixels at 300 dpi are 209.97, reported as 210.
    // The resolution divides here, so it must not be zero.
    case PdmWidthMM: return qRound(m_pixels.width() * 25.4 / m_dpi);
    case PdmHeightMM: return qRound(m_pixels.height() * 25.4 / m_dpi);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace report

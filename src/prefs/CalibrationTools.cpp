/*
 * Fits a pen display's affine calibration to pairs of tablet and display points by least squares,
 * with OpenCV doing the matrix work. The one function first checks the count, the list lengths and
 * that every used coordinate is finite. It then measures the shape of the centred tablet points by
 * their singular values to reject points at one place or on one line. Next it builds a 2n by 6
 * linear system, solves it by SVD and checks that the coefficients are finite and do not flatten
 * the plane. Each failure, including any cv::Exception, becomes an Error whose text starts with
 * "calibration fit: ".
 */
#include "prefs/CalibrationTools.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// An affine map has six unknowns; each pair gives two equations.
constexpr std::int32_t kMinimumPairs = 3;
// A spread whose smaller singular value is this small against the larger one is taken as flat: exactly
// collinear points in doubles land near 1e-16, any spread a person can click far above.
constexpr double kFlatness = 1e-9;

bool isFinite(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

// The two singular values of an n by 2 matrix, larger first.
std::pair<double, double> singularValues(const cv::Mat& rows)
{
    // NO_UV computes only the singular values, in descending order, so for an n by 2 matrix with n
    // of at least 3 the column holds exactly two doubles.
    cv::Mat values;
    cv::SVD::compute(rows, values, cv::SVD::NO_UV);
    return {values.at<double>(0), values.at<double>(1)};
}

lv::Error failure(const QString& what) { return lv::Error{QStringLiteral("calibration fit: ") + what}; }

} // namespace

lv::Result<lv::AffineTransform> CalibrationTools::calculateAffineTransformFrom(std::span<const QPointF> tabletPoints,
                                                                               std::span<const QPointF> screenPoints,
                                                                               std::int32_t count)
{
    // This runs before the cast to size_t, so a zero or negative count is refused here and can
    // never wrap to a huge pair count.
    if (count < kMinimumPairs)
        return failure(QStringLiteral("%1 point pairs, at least %2 needed").arg(count).arg(kMinimumPairs));
    const auto pairs = std::size_t(count);
    if (pairs > tabletPoints.size() || pairs > screenPoints.size())
        return failure(QStringLiteral("%1 pairs asked for, %2 tablet and %3 display points given")
                           .arg(count)
                           .arg(tabletPoints.size())
                           .arg(screenPoints.size()));
    // A NaN or infinity would spread through the mean, the SVD and the solve, so it is refused
    // before any arithmetic.
    for (std::size_t i = 0; i < pairs; ++i) {
        if (!isFinite(tabletPoints[i]) || !isFinite(screenPoints[i]))
            return failure(QStringLiteral("pair %1 is not finite").arg(i));
    }

    try {
        // Centring makes the singular values describe the cloud's shape, not its position: tablet
        // points (0,0), (2,0), (4,0) have mean (2,0) and rows (-2,0), (0,0), (2,0), giving values
        // 2.83 and 0, so the thickness test below reports one line.
        QPointF mean;
        for (std::size_t i = 0; i < pairs; ++i)
            mean += tabletPoints[i];
        mean /= double(pairs);
        cv::Mat centred(count, 2, CV_64F);
        for (std::size_t i = 0; i < pairs; ++i) {
            centred.at<double>(int(i), 0) = tabletPoints[i].x() - mean.x();
            centred.at<double>(int(i), 1) = tabletPoints[i].y() - mean.y();
        }
        const auto [tabletSpread, tabletThickness] = singularValues(centred);
        // Written as !(spread > 0) so that a NaN spread fails too; a spread of zero means every
        // centred row is zero, so all the points coincide.
        if (!(tabletSpread > 0))
            return failure(QStringLiteral("the tablet points all lie at one place"));
        if (tabletThickness <= kFlatness * tabletSpread)
            return failure(QStringLiteral("the tablet points lie on one line"));

        // Row 2i is the x equation, with a, c and tx in columns 0 to 2, and row 2i+1 is the y
        // equation, with b, d and ty in columns 3 to 5. The zero fill keeps the other half of each
        // row empty, and this column order is what the index mapping of the result follows.
        cv::Mat system(2 * count, 6, CV_64F, cv::Scalar(0));
        cv::Mat targets(2 * count, 1, CV_64F);
        for (std::size_t i = 0; i < pairs; ++i) {
            const int row = 2 * int(i);
            system.at<double>(row, 0) = tabletPoints[i].x();
            system.at<double>(row, 1) = tabletPoints[i].y();
            system.at<double>(row, 2) = 1.0;
            system.at<double>(row + 1, 3) = tabletPoints[i].x();
            system.at<double>(row + 1, 4) = tabletPoints[i].y();
            system.at<double>(row + 1, 5) = 1.0;
            targets.at<double>(row, 0) = screenPoints[i].x();
            targets.at<double>(row + 1, 0) = screenPoints[i].y();
        }
        cv::Mat unknowns;
        // With more than three pairs the system is overdetermined and DECOMP_SVD gives its
        // least-squares solution; with exactly three non-collinear pairs the fit is exact.
        cv::solve(system, targets, unknowns, cv::DECOMP_SVD);
        const lv::AffineTransform transform{.a = unknowns.at<double>(0),
                                            .b = unknowns.at<double>(3),
                                            .c = unknowns.at<double>(1),
                                            .d = unknowns.at<double>(4),
                                            .tx = unknowns.at<double>(2),
                                            .ty = unknowns.at<double>(5)};
        for (const double k : {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty}) {
            if (!std::isfinite(k))
                return failure(QStringLiteral("the result is not finite"));
        }

        // Display points on one line or at one place give a map that flattens the tablet; its tiny
        // rounding leftovers are judged against the size of the display coordinates.
        const cv::Mat linear = (cv::Mat_<double>(2, 2) << transform.a, transform.b, transform.c, transform.d);
        // Each centred row (x, y) times [[a, b], [c, d]] gives (a·x + c·y, b·x + d·y), the linear
        // part of map, so the translation drops out of this flatness test.
        const auto [imageSpread, imageThickness] = singularValues(centred * linear);
        // The largest absolute display coordinate sets the scale of rounding leftovers, so a
        // near-zero imageSpread (all display points at one place) still counts as flat.
        double reach = 0;
        for (std::size_t i = 0; i < pairs; ++i)
            reach = std::max({reach, std::abs(screenPoints[i].x()), std::abs(screenPoints[i].y())});
        if (imageThickness <= kFlatness * std::max(imageSpread, reach))
            return failure(QStringLiteral("the result maps the tablet onto a line"));
        return transform;
    } catch (const cv::Exception& error) {
        return failure(QString::fromStdString(error.msg));
    }
}

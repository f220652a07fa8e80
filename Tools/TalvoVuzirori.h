#pragma once
// A walk over the points of a quadrant of 2 to 4 dimensions from the origin along a Hilbert
// curve, so that consecutive points are neighbours. Each step changes one coordinate by one, so a
// coordinate n never comes before n - 1 on its axis. A dimension can be limited while walking;
// once every dimension is, the walk ends after exactly the points of the limited box.

namespace Talvo
{
    struct vuzirori_s;

    /// A walk over in_ndims dimensions (2 to 4), none limited; null, with a trace line, for any
    /// other count.
    vuzirori_s* vuzirori_create(unsigned in_ndims);

    /// Starts again at the origin with no limit.
    void vuzirori_reset(vuzirori_s* io_walk);

    /// Null is allowed.
    void vuzirori_destroy(vuzirori_s* io_walk);

    /// Writes the next point (one coordinate per dimension) and returns 0; -1 when every point of
    /// the limited box was delivered; INT_MIN when the walk cannot go on (its coordinates would
    /// leave their range).
    int vuzirori_next_point(vuzirori_s* io_walk, unsigned int* out_point);

    /// Limits dimension in_dim to coordinates up to in_maxCoordinate (-1: none) and returns 0; -1
    /// when it was limited before. A last point beyond the new limit no longer counts as
    /// delivered.
    int vuzirori_limit(vuzirori_s* io_walk, unsigned in_dim, int in_maxCoordinate);
}

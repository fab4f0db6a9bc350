"""How alike two pictures of one screen are, leaving out what moves on it."""
from PIL import Image, ImageChops, ImageFilter, ImageStat


def moving(first, second, grow=8):
    """The pixels that differ between two pictures of one screen taken a moment apart, grown by
    `grow` pixels each way: the animated matter, as a mask (255 where it moves)."""
    changed = ImageChops.difference(first, second).convert("L").point(lambda v: 255 if v > 6 else 0)
    return changed.filter(ImageFilter.MaxFilter(2 * grow + 1))


def unlikeness(a, b, mask=None):
    """The mean difference of the two pictures' channels (0 to 255) and the share of their pixels
    that differ by more than 40 in any channel, over the pixels the mask leaves (0 in the mask)."""
    difference = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    keep = None if mask is None else mask.point(lambda v: 0 if v else 255)
    mean = sum(ImageStat.Stat(difference, keep).mean) / 3
    far = difference.convert("L").point(lambda v: 255 if v > 40 else 0)
    if keep is not None:
        far = ImageChops.multiply(far, keep)
    kept = ImageStat.Stat(keep).sum[0] / 255 if keep is not None else a.size[0] * a.size[1]
    return mean, (ImageStat.Stat(far).sum[0] / 255) / max(kept, 1)


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out

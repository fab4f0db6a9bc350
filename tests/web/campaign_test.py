"""The whole campaign in the page, in a real headless Chromium: every level of data/level.txt
solved by clicks and keys as the level tool solves it, the closing picture, and a click there
that starts again at level 1. Run by ctest with the same environment as page_test.py; also runs
alone: python3 tests/web/campaign_test.py, with ORVANDEL_WEB_PAGE and ORVANDEL_PAGE_MOVES set.
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_test import PageTest, campaign_count, moves, play, solved  # noqa: E402


class CampaignTest(PageTest):
    def test_the_whole_campaign_to_the_closing_picture_and_round_again(self):
        count = campaign_count()
        page = self.open()
        page.click(400, 300)
        page.click(400, 300)
        started = time.time()
        for level in range(1, count + 1):
            page.wait_for_text("place", "Level %d" % level)
            play(page, moves([level]))
        page.wait_for_text("place", "All levels solved")
        page.wait_for_line("Loaded texture ./img/end.jpg")
        print("%d levels in %.0f s" % (count, time.time() - started), file=sys.stderr)
        # The closing picture takes a click once three seconds have passed.
        deadline = time.time() + 30
        while "Level 1" not in page.text("place"):
            self.assertLess(time.time(), deadline, "the closing picture never took a click")
            page.click(400, 300)
            time.sleep(0.5)
        self.assertEqual(solved(self.browser), count)


if __name__ == "__main__":
    unittest.main()

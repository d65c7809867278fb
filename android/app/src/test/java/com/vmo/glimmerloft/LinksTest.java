package com.vmo.glimmerloft;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.util.Arrays;
import java.util.Collections;

import org.junit.Test;

public class LinksTest {
    @Test
    public void theGamesOwnLinksOpenAndAStoreLinkFallsBackToItsWebPage() {
        assertEquals(Arrays.asList("market://details?id=com.vmo.glimmerloft",
                             "https://play.google.com/store/apps/details?id=com.vmo.glimmerloft"),
                Links.candidates("market://details?id=com.vmo.glimmerloft"));
        assertEquals(Arrays.asList("market://search?q=pub:Glimmerloft", "https://play.google.com/store/search?q=pub:Glimmerloft"),
                Links.candidates("market://search?q=pub:Glimmerloft"));
        // A web page is tried alone.
        assertEquals(Arrays.asList("https://play.google.com/store/search?q=pub:Glimmerloft"),
                Links.candidates("https://play.google.com/store/search?q=pub:Glimmerloft"));
        assertTrue(Links.mayOpen("http://example.org/a%20b?x=%C3%A9"));
        assertTrue(Links.mayOpen("HTTPS://Example.org"));
    }

    @Test
    public void anythingElseIsRefused() {
        String[] refused = {
            null,
            "",
            "javascript:alert(1)",
            "intent://scan/#Intent;scheme=zxing;end",
            "file:///data/data/com.vmo.glimmerloft/files/my_image.jpg",
            "content://com.vmo.glimmerloft.fileprovider/picture/my_image.jpg",
            "tel:123",
            "mailto:a@example.org",
            "https://",                              // no host
            "https:/path-only",
            "https://play.google.com@evil.example/",  // a user name that hides the real host
            "https://example.org/a b",               // spaces
            "https://example.org/\n",                // control characters
            "https://exa\u0000mple.org/",
            "example.org",                           // no scheme
            "market://details",                      // store links the game never makes
            "market://details?id=",
            "market://details?q=x",
            "market://search?id=x",
            "market://launch?id=com.vmo.glimmerloft",
            "market:details?id=com.vmo.glimmerloft",
            "market://details/x?id=y",
            "market://details?id=x#frag",
            "https://example.org/" + new String(new char[Links.MAX_LENGTH]).replace('\0', 'a'),
        };
        for (String url : refused) {
            assertFalse(String.valueOf(url), Links.mayOpen(url));
            assertEquals(String.valueOf(url), Collections.emptyList(), Links.candidates(url));
        }
    }
}

package com.vmo.glimmerloft;

import java.net.URI;
import java.net.URISyntaxException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Locale;

/**
 * Which links the activity opens for the game, and in what order it tries them. Only web pages
 * (http and https with a host and no user name) and the store's own links (market://details?id=
 * and market://search?q=) are opened: the game opens nothing else, so anything else (intents,
 * files, scripts, a link with spaces or control characters) is refused rather than handed to
 * whatever app claims it. A store link is followed by the same page on the store's web site,
 * for phones without a store app.
 */
public final class Links {
    /** The longest link opened; the game's own are far shorter. */
    public static final int MAX_LENGTH = 2048;
    static final String STORE_WEB = "https://play.google.com/store/";

    private Links() {}

    /** True when the activity may open `url`. */
    public static boolean mayOpen(String url) {
        URI uri = parse(url);
        if (uri == null) return false;
        String scheme = uri.getScheme().toLowerCase(Locale.ROOT);
        if (scheme.equals("http") || scheme.equals("https"))
            return uri.getHost() != null && !uri.getHost().isEmpty() && uri.getRawUserInfo() == null;
        if (scheme.equals("market")) return storeWebPage(uri) != null;
        return false;
    }

    /** The links to try for `url`, in order: none when it may not be opened. */
    public static List<String> candidates(String url) {
        if (!mayOpen(url)) return Collections.emptyList();
        List<String> out = new ArrayList<>();
        out.add(url);
        String web = storeWebPage(parse(url));
        if (web != null) out.add(web);
        return out;
    }

    // The web page of a market: link, or null when `uri` is not one the game uses.
    private static String storeWebPage(URI uri) {
        if (!uri.getScheme().equalsIgnoreCase("market") || uri.getRawPath() == null || uri.getRawFragment() != null)
            return null;
        String query = uri.getRawQuery();
        String page = uri.getHost() == null ? "" : uri.getHost();
        if (!uri.getRawPath().isEmpty() || query == null) return null;
        if (page.equals("details") && query.startsWith("id=") && query.length() > 3)
            return STORE_WEB + "apps/details?" + query;
        if (page.equals("search") && query.startsWith("q=") && query.length() > 2)
            return STORE_WEB + "search?" + query;
        return null;
    }

    private static URI parse(String url) {
        if (url == null || url.isEmpty() || url.length() > MAX_LENGTH) return null;
        for (int i = 0; i < url.length(); ++i) {
            char c = url.charAt(i);
            if (c <= ' ' || c == 0x7F) return null;
        }
        try {
            URI uri = new URI(url);
            return uri.getScheme() == null ? null : uri;
        } catch (URISyntaxException e) {
            return null;
        }
    }
}

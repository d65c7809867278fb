package com.vmo.glimmerloft;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.util.ArrayList;
import java.util.List;

import javax.xml.parsers.DocumentBuilderFactory;

import org.junit.Test;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

// The manifest and the provider's paths are only read by Android's build, which this machine
// lacks; their agreement with the share data and the activity is checked here instead.
public class ManifestTest {
    private static final String ANDROID = "http://schemas.android.com/apk/res/android";
    // Gradle runs unit tests in the module folder; the project's test runner does the same.
    private static final File MAIN = new File("src/main");

    private static Document read(String path) throws Exception {
        DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
        factory.setNamespaceAware(true);
        return factory.newDocumentBuilder().parse(new File(MAIN, path));
    }

    private static List<Element> elements(Document doc, String tag) {
        List<Element> out = new ArrayList<>();
        NodeList nodes = doc.getElementsByTagName(tag);
        for (int i = 0; i < nodes.getLength(); ++i) out.add((Element) nodes.item(i));
        return out;
    }

    private static String attr(Element e, String name) {
        return e.getAttributeNS(ANDROID, name);
    }

    @Test
    public void theActivityIsThePortraitLauncherWithTheChangesSdlHandlesItself() throws Exception {
        Document manifest = read("AndroidManifest.xml");
        List<Element> activities = elements(manifest, "activity");
        assertEquals(1, activities.size());
        Element activity = activities.get(0);
        assertEquals(".AppActivity", attr(activity, "name"));
        assertEquals("portrait", attr(activity, "screenOrientation"));
        assertEquals("true", attr(activity, "exported"));
        List<String> changes = java.util.Arrays.asList(attr(activity, "configChanges").split("\\|"));
        for (String c : new String[] {"orientation", "screenSize", "screenLayout", "keyboardHidden", "smallestScreenSize"})
            assertTrue(c, changes.contains(c));
        boolean launcher = false;
        for (Element category : elements(manifest, "category"))
            launcher |= attr(category, "name").equals("android.intent.category.LAUNCHER");
        assertTrue(launcher);
    }

    @Test
    public void theStoragePermissionIsAskedForOnlyWhereThePublicFolderNeedsIt() throws Exception {
        List<Element> permissions = elements(read("AndroidManifest.xml"), "uses-permission");
        assertEquals(1, permissions.size());
        assertEquals("android.permission.WRITE_EXTERNAL_STORAGE", attr(permissions.get(0), "name"));
        assertEquals(String.valueOf(GalleryPlace.SCOPED_STORAGE_SDK - 1), attr(permissions.get(0), "maxSdkVersion"));
    }

    @Test
    public void theProviderHandsOutThePictureTheShareNamesAndNothingElse() throws Exception {
        List<Element> providers = elements(read("AndroidManifest.xml"), "provider");
        assertEquals(1, providers.size());
        Element provider = providers.get(0);
        assertEquals("androidx.core.content.FileProvider", attr(provider, "name"));
        assertEquals(PictureShare.authority("${applicationId}"), attr(provider, "authorities"));
        assertEquals("false", attr(provider, "exported"));
        assertEquals("true", attr(provider, "grantUriPermissions"));
        Element meta = (Element) provider.getElementsByTagName("meta-data").item(0);
        assertNotNull(meta);
        assertEquals("android.support.FILE_PROVIDER_PATHS", attr(meta, "name"));
        assertEquals("@xml/file_paths", attr(meta, "resource"));

        // The picture sits at the top of the files folder, so only a files-path root covers it.
        Element paths = read("res/xml/file_paths.xml").getDocumentElement();
        assertEquals("paths", paths.getTagName());
        NodeList roots = paths.getElementsByTagName("*");
        assertEquals(1, roots.getLength());
        Element root = (Element) roots.item(0);
        assertEquals("files-path", root.getTagName());
        assertTrue(root.getAttribute("path").equals(".") || root.getAttribute("path").isEmpty());
        assertEquals("my_image.jpg", PictureShare.FILE);
        // Read access only: FLAG_GRANT_READ_URI_PERMISSION, never the write grant (2).
        assertEquals(0x1, PictureShare.GRANT_FLAGS);
        assertEquals("image/jpeg", PictureShare.MIME_TYPE);
        assertEquals("android.intent.action.SEND", PictureShare.ACTION);
    }
}

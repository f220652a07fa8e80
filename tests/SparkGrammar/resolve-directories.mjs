// dt-sql-parser 4.5.1 imports folders and files without their ".js" ("./parser"), which Node's
// ES module loader refuses; this hook tries "<name>.js" and "<name>/index.js" for such an import.
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export async function resolve(specifier, context, nextResolve) {
  try {
    return await nextResolve(specifier, context);
  } catch (error) {
    const isRelative = specifier.startsWith('./') || specifier.startsWith('../');
    if (!isRelative || !context.parentURL) {
      throw error;
    }
    const base = new URL(specifier, context.parentURL).href;
    for (const candidate of [`${base}.js`, `${base}/index.js`]) {
      if (existsSync(fileURLToPath(candidate))) {
        return nextResolve(candidate, context);
      }
    }
    throw error;
  }
}

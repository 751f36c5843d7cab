#version 330 core
// Path painting: paths drawn over the terrain each frame, and baked into the terrain's tiles.
// Vertex: position, texture set 0 (u across the path, v along it) and set 1 (opacity, detail id).
//
// mainVS / mainVSIDTexturaDetalle map world x, z (moved by vDisplacements) from 0..512 onto the
// whole render target: x along the target's columns, z down its rows, as a tile texture's s and t
// follow world x and z. mainPS paints stage 0 with the path's opacity as alpha; the detail-id
// programs write the path's id as the terrain's detail-id texels hold a lone id: red and alpha
// id * 17, green full weight. Between the stages the sets travel as vTex0 and vTex1, the names the
// fixed-function vertex stage gives them: the battle frame draws the paths with mainPS alone.

#ifdef ZR_VERTEX

uniform vec4 vDisplacements;  // register(c0)

in vec3 aPosition;
in vec2 aTexCoord0;
in vec2 aTexCoord1;

out vec4 vTex0;  // u, v
out vec4 vTex1;  // opacity, detail id

vec4 TargetPosition()
{
    vec2 p = (aPosition.xz + vDisplacements.xy) / 256.0;
    return vec4(p.x - 1.0, 1.0 - p.y, 0.5, 1.0);
}

void mainVS()
{
    gl_Position = TargetPosition();
    vTex0 = vec4(aTexCoord0, 0.0, 1.0);
    vTex1 = vec4(aTexCoord1, 0.0, 1.0);
}

void mainVSIDTexturaDetalle()
{
    gl_Position = TargetPosition();
    vTex0 = vec4(aTexCoord0, 0.0, 1.0);
    vTex1 = vec4(aTexCoord1, 0.0, 1.0);
}

#endif

#ifdef ZR_PIXEL

uniform sampler2D PathMap;      // register(s0)
uniform sampler2D DiffuseTile;  // register(s1)

in vec4 vTex0;
in vec4 vTex1;

out vec4 colour;

vec4 IdTexel()
{
    float id = clamp(floor(vTex1.y + 0.5), 0.0, 15.0) * 17.0 / 255.0;
    return vec4(id, 1.0, 0.0, id);
}

void mainPS()
{
    vec4 c = texture(PathMap, vTex0.xy);
    colour = vec4(c.rgb, c.a * vTex1.x);
}

void mainPSIDTexturaDetalle()
{
    colour = IdTexel();
}

// Kept with the others; no pass binds it. Where the diffuse tile is covered, the id goes in.
void mainPSBlendingIDTexturaDetalle()
{
    vec4 id = IdTexel();
    colour = vec4(id.rgb, id.a * texture(DiffuseTile, vTex0.xy).a);
}

#endif
